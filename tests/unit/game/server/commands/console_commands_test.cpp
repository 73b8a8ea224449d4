/*
 * Feeds console lines to G_ServerConsoleCommand and checks the messages, console text, settings
 * and engine commands that come out. Run hands the words to the fake engine, clears the messages
 * of the run before and demands that the game takes the command. It gives back a copy, so a later
 * run can't change an earlier result. Console text and the command buffer aren't cleared there, so
 * each table clears the one it reads. The commands act on the global level and gameClients, which
 * the tests also set and read directly.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "base/text/text.h"
#include "game/server/clients/corpses.h"
#include "game/server/commands/console_commands.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/level/level.h"
#include "game/server/match/ranks.h"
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

// Run can't serve here, since it demands that the command is taken; false leaves the line to the
// engine.
TEST_F(ServerConsole, SayAndTellBelongToTheEngineOnAListenServer) {
    engine.Set("dedicated", "0");
    engine.arguments = {"say", "hello"};
    EXPECT_FALSE(G_ServerConsoleCommand());
    engine.arguments = {"tell", "1", "hello"};
    EXPECT_FALSE(G_ServerConsoleCommand());
}

TEST_F(ServerConsole, PlayersAreFoundBySlotOrByTheirNameWithoutColours) {
    B_strncpyz(gameClients[1].playerName, "^1Ra^7ge");
    // Slot 5 exists but is empty, while 8 is no slot at all and 1x is not read as 1. Names match
    // without regard to case, and dumpvars also takes a part of one: ag is found in Rage once the
    // colour codes are gone. forceteam does not take a part.
    const struct {
        std::vector<std::string> words;
        const char* printed;
    } cases[] = {
        {{"dumpvars", "1"}, "Data Dump: (^1Ra^7ge)\nclientNum: 1\n"},
        {{"dumpvars", "RAGE"}, "Data Dump: (^1Ra^7ge)"},
        {{"dumpvars", "ag"}, "Data Dump: (^1Ra^7ge)"},
        {{"dumpvars", "8"}, "Bad client slot: 8\n"},
        {{"dumpvars", "1x"}, "Bad client slot: 1x\n"},
        {{"dumpvars", "5"}, "Client 5 is not connected\n"},
        {{"forceteam", "ag", "spectator"}, "User ag is not on the server\n"},
        {{"forceteam", "ag"}, "Usage: forceteam <player> <team>\n"},
    };
    for (const auto& test : cases) {
        engine.console.clear();
        Run(test.words);
        EXPECT_TRUE(engine.Printed(test.printed)) << test.words[1] << ": " << engine.console;
    }
}

TEST_F(ServerConsole, TheEntityListNamesTypesItKnowsAndNumbersTheRest) {
    GameEntity& odd = G_Spawn();
    odd.state.eType = 12;
    odd.classname = "oddity";
    GameEntity& mover = G_Spawn();
    mover.state.eType = ET_MOVER;
    Run({"entitylist"});
    EXPECT_TRUE(engine.Printed(" 64: 12                 oddity\n"));
    EXPECT_TRUE(engine.Printed(" 65:ET_MOVER            noclass\n"));
}

TEST_F(ServerConsole, RotateFallsBackToTheNextMapOrARestart) {
    // Of these words only 3 is stored; the others leave the 5 that each row starts from. The
    // command depends on nextmap alone: a map there is run with vstr, while an empty setting or a
    // restart, even in capitals, gives map_restart 0.
    const struct {
        const char* index;
        const char* nextMap;
        const char* storedIndex;
        const char* command;
    } cases[] = {{"3", "map dock", "3", "vstr nextmap\n"},
                 {"0", "map dock", "5", "vstr nextmap\n"},
                 {"x", "MAP_RESTART 0", "5", "map_restart 0\n"},
                 {"", "", "5", "map_restart 0\n"}};
    for (const auto& test : cases) {
        engine.Set("sessionMapIndex", "5");
        engine.Set("nextmap", test.nextMap);
        engine.commandBuffer.clear();
        level.restarted = false;
        Run({"rotate", test.index});
        EXPECT_EQ(engine.Cvar("sessionMapIndex"), test.storedIndex) << test.index;
        EXPECT_EQ(engine.commandBuffer, test.command) << test.index;
    }
}

TEST_F(ServerConsole, AShuffleSplitsFiveThreeToTwoAndHoldsEveryoneThere) {
    engine.Set("g_gametype", std::to_string(kGameTeamDeathmatch));
    G_CreateCorpseRing();
    // With the three players added next, the teams stand at four red to one blue, and the ranks
    // are calculated from that before the shuffle.
    for (GameClient& client : G_PresentClients()) client.currentTeam = kTeamRed;
    for (Team team : {kTeamRed, kTeamRed, kTeamBlue}) engine.AddPlayer(team);
    G_CalculateRanks();
    const std::vector<FakeEngine::Command> sent = Run({"forceshuffle"});
    EXPECT_THAT(sent, testing::Contains(Sent(kAllClients, "print \"Shuffling Teams.\n\"")));

    int red = 0;
    for (const GameClient& client : G_PresentClients()) {
        red += client.currentTeam == kTeamRed;
        EXPECT_EQ(client.teamSwitchAllowedAt, level.levelTime + 5000) << client.Number();
    }
    // Five players can't be split evenly, so either side may hold the third.
    EXPECT_TRUE(red == 2 || red == 3) << red;
    EXPECT_FALSE(level.quietTeamMove);

    // One more than the five present. ElementsAre shows that the refusal is then the only message.
    engine.Set("g_shuffle_minplayers", "6");
    EXPECT_THAT(Run({"forceshuffle"}),
                ElementsAre(Sent(kAllClients, "print \"Unable to shuffle: Not enough players.\n\"")));
}

}  // namespace
