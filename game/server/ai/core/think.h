#pragma once

#include <string_view>

#include "game/server/ai/bot_state.h"

/// One think of a bot, for an interval in seconds. False when the client has no brain.
bool BotAI(int client, float thinkTime);

/// What a server command addressed to a bot means to it.
struct BotServerCommand {
    enum class Kind { kIgnored, kConsoleLine, kVoiceChat };
    Kind kind;
    int type;  ///< A BotConsoleLineType or a BotVoiceMode.
    std::string_view text;
};

/// Reads a server command in place: its colour codes go, and the quotes around a message.
BotServerCommand BotReadServerCommand(char* line);
