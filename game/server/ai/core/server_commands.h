#pragma once

#include <string_view>

/// What a server command addressed to a bot means to it.
struct BotServerCommand {
    enum class Kind { kIgnored, kConsoleLine, kVoiceChat };
    Kind kind;
    int type;  ///< A BotConsoleLineType or a BotVoiceMode.
    std::string_view text;
};

/// Reads a server command in place: its colour codes go, and the quotes around a message.
BotServerCommand BotReadServerCommand(char* line);
