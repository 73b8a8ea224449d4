#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "game/server/commands/console_commands.h"
#include "game/server/level/level.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

using testing::ElementsAre;

/// A dedicated server's console with two players in a free-for-all.
class ServerConsole : public testing::Test {
protected:
    ServerConsole() {
        engine.Set("dedicated", "1");
        engine.AddPlayer(kTeamFree);
        engine.AddPlayer(kTeamFree);
    }

    /// The commands that each client was sent.
    std::vector<FakeEngine::Command> Run(std::vector<std::string> words) {
        engine.arguments = std::move(words);
        engine.commands.clear();
        EXPECT_TRUE(G_ServerConsoleCommand());
        return engine.commands;
    }

    static testing::Matcher<FakeEngine::Command> Sent(int client, const std::string& text) {
        return testing::AllOf(testing::Field(&FakeEngine::Command::client, client),
                              testing::Field(&FakeEngine::Command::text, text));
    }

    FakeEngine engine;
};

TEST_F(ServerConsole, WhatTheOperatorSaysEndsItsLine) {
    EXPECT_THAT(Run({"say", "the", "map", "changes"}),
                ElementsAre(Sent(kAllClients, "print \"server: the map changes\n\"")));
    EXPECT_THAT(Run({"tell", "1", "you", "are", "next"}),
                ElementsAre(Sent(1, "print \"server whisper: you are next\n\"")));
}

TEST_F(ServerConsole, SayAndTellBelongToTheEngineOnAListenServer) {
    engine.Set("dedicated", "0");
    engine.arguments = {"say", "hello"};
    EXPECT_FALSE(G_ServerConsoleCommand());
    engine.arguments = {"tell", "1", "hello"};
    EXPECT_FALSE(G_ServerConsoleCommand());
}

}  // namespace
