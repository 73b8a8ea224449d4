/*
 * Runs a table of raw server lines through BotReadServerCommand and checks the kind, type and text
 * that come out.
 */
#include "game/server/ai/core/server_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "game/server/ai/bot_constants.h"

namespace {

using Kind = BotServerCommand::Kind;

TEST(BotServerCommands, MessagesAreUnquotedAndCleaned) {
    struct Case {
        const char* line;
        Kind kind;
        int type;
        const char* text;
    };
    // Only "chat" loses the leading client number; "tchat" keeps it. Command names match in either
    // case. In "a^^b" the first caret is no colour code, as another caret follows it, so it stays,
    // while "^b" is dropped: "a^". The \x7F literal is split because the b would otherwise be read
    // as part of the hex escape.
    const Case cases[] = {
        {"print \"Fight!\n\"", Kind::kConsoleLine, kConsoleLinePrint, "Fight!\n"},
        {"print \"", Kind::kConsoleLine, kConsoleLinePrint, ""},
        {"chat \"12 Sarge: hi\"", Kind::kConsoleLine, kConsoleLineChat, "Sarge: hi"},
        {"tchat \"12 Sarge: hi\"", Kind::kConsoleLine, kConsoleLineChat, "12 Sarge: hi"},
        {"CHAT \"^1Red^7: ok\"", Kind::kConsoleLine, kConsoleLineChat, "Red: ok"},
        {"chat \"a^^b\"", Kind::kConsoleLine, kConsoleLineChat, "a^"},
        {"chat \"a\x7F"
         "b\"",
         Kind::kConsoleLine, kConsoleLineChat, "ab"},
        {"vchat 0 3 1 taunt", Kind::kVoiceChat, kVoiceToAll, "0 3 1 taunt"},
        {"vtchat 0 3 1 getflag", Kind::kVoiceChat, kVoiceToTeam, "0 3 1 getflag"},
        {"vtell 0 3 1 defend", Kind::kVoiceChat, kVoiceTold, "0 3 1 defend"},
        {"cs 529 \"n\\x\"", Kind::kIgnored, 0, ""},
        {"scores", Kind::kIgnored, 0, ""},
    };
    for (const Case& c : cases) {
        // The reader takes a writable buffer, so it gets a copy that stays alive while the
        // command's text is compared.
        std::string line = c.line;
        const BotServerCommand command = BotReadServerCommand(line.data());
        EXPECT_EQ(command.kind, c.kind) << c.line;
        EXPECT_EQ(command.type, c.type) << c.line;
        EXPECT_EQ(command.text, c.text) << c.line;
    }
}

}  // namespace
