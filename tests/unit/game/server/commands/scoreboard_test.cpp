/*
 * Builds a small set of clients and compares the text of the scoreboard and accuracy messages sent
 * to one reader. Add enters each new client in level.rankedClients in the order of the calls,
 * without sorting by score, so a client's place is its position in the test. BoardFor sets the
 * game type, sends the board and reads the last message. The text depends on the game type, the
 * number of clients, the intermission and who is reading.
 */
#include "game/server/commands/scoreboard.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <string>

#include "tests/unit/game/server/support/fake_engine.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

class Scoreboard : public testing::Test {
protected:
    GameClient& Add(Team team, int score) {
        level.maxClients = kMaxClients;
        GameClient& client = engine.AddPlayer(team, score);
        // The board is asked for through an entity, so the entity has to lead back to its client.
        client.Entity().client = &client;
        level.rankedClients[level.connectedCount++] = client.Number();
        level.playingCount += team != kTeamSpectator;
        return client;
    }

    std::string BoardFor(const GameClient& reader, GameType type) {
        engine.Set("g_gametype", std::to_string(type));
        G_SendScoreboard(reader.Entity());
        return engine.commands.back().text;
    }

    FakeEngine engine;
};

TEST_F(Scoreboard, RowsHoldTheirNumbersInOrder) {
    GameClient& player = Add(kTeamFree, 7);
    // The ping is capped at 999, and 2 hits from 3 shots give 66, as the percentage is cut and not
    // rounded. The same numbers go to the railgun and to the totals, so both accuracies read 66.
    player.ps.ping = 2000;
    player.statKills = 9;
    player.statDeaths = 2;
    player.shotsFired = player.weaponShots[kWeaponRailgun] = 3;
    player.accuracyHits = player.weaponHits[kWeaponRailgun] = 2;
    player.statDamageGiven = player.statWeaponDamageGiven[kWeaponRailgun] = 160;
    EXPECT_EQ(BoardFor(player, kGameFreeForAll), "scores_ffa 1 0 0 0 7 999 0 66 0 0 0 0 0 1 0 1 9 2 7 66 160");
    // In a race the largest int is not sent as it is but as -1.
    player.ps.persistant[kPersistScore] = INT32_MAX;
    EXPECT_EQ(BoardFor(player, kGameRace), "scores_race 1 0 -1 999 0");
}

TEST_F(Scoreboard, AFullServerGetsAShorterBoardThatFits) {
    for (int i = 0; i < kMaxClients; ++i) Add(kTeamRed, 1000);
    for (const auto& [type, word] : {std::pair(kGameFreeForAll, "smscores "), std::pair(kGameOverload, "scores ")}) {
        const std::string board = BoardFor(gameClients[0], type);
        EXPECT_THAT(board, StartsWith(word));
        EXPECT_LT(board.size(), 1023u);
    }
}

TEST_F(Scoreboard, TheIntermissionAddsALineOfStatisticsForEachPlayer) {
    Add(kTeamRed, 1);
    Add(kTeamBlue, 2);
    GameClient& watcher = Add(kTeamSpectator, 0);
    level.intermissionStartedAt = level.levelTime;
    const struct {
        GameType type;
        const char* board;
        const char* lineWord;  ///< Null for a type without the lines.
        size_t numbers;        ///< After the word and the place.
    } cases[] = {
        {kGameTeamDeathmatch, "scores_tdm ", "tdmstats", 11}, {kGameFreezeTag, "scores_ft ", "tdmstats", 11},
        {kGameClanArena, "scores_ca ", "castats", 32},        {kGameCaptureTheFlag, "scores_ctf ", "ctfstats", 12},
        {kGameFreeForAll, "scores_ffa ", nullptr, 0},         {kGameRedRover, "scores_rr ", nullptr, 0},
    };
    for (const auto& test : cases) {
        engine.commands.clear();
        engine.Set("g_gametype", std::to_string(test.type));
        G_SendScoreboard(watcher.Entity());
        // Three clients give three lines after the board, the spectator's among them. A wrong
        // count has to stop the test here, since the loop below indexes up to 3.
        ASSERT_EQ(engine.commands.size(), test.lineWord ? 4u : 1u) << test.board;
        EXPECT_THAT(engine.commands[0].text, StartsWith(test.board));
        for (size_t place = 0; test.lineWord && place < 3; ++place) {
            const std::string& line = engine.commands[place + 1].text;
            EXPECT_THAT(line, StartsWith(std::string(test.lineWord) + " " + std::to_string(place) + " "));
            // The place and each number have one space before them, so a tdmstats line with 11
            // numbers has 12.
            EXPECT_EQ(static_cast<size_t>(std::ranges::count(line, ' ')), test.numbers + 1) << line;
        }
    }
}

TEST_F(Scoreboard, TheSmallBoardCanBeForcedAndAFollowerSeesItsPlayersAccuracy) {
    GameClient& player = Add(kTeamFree, 4);
    GameClient& follower = Add(kTeamSpectator, 0);
    engine.Set("g_forceSmallScoreboardMessage", "1");
    EXPECT_THAT(BoardFor(follower, kGameDuel), StartsWith("smscores 2 0 0 "));

    // One hit from four shots shows as 25 in the message to the follower, who has fired nothing in
    // this test.
    player.weaponShots[kWeaponRailgun] = 4;
    player.weaponHits[kWeaponRailgun] = 1;
    follower.specMode = kSpectateFollow;
    follower.ps.pm_type = kPlayerSpectator;
    follower.ps.clientNum = player.Number();
    G_SendAccuracy(follower.Entity(), "acc");
    EXPECT_EQ(engine.commands.back().text, "acc  0 0 0 0 0 0 25 0 0 0 0 0 0 0 0");
}

TEST_F(Scoreboard, OpponentsDoNotSeeEachOthersPickups) {
    GameClient& first = Add(kTeamFree, 0);
    GameClient& second = Add(kTeamFree, 0);
    GameClient& spectator = Add(kTeamSpectator, 0);
    // Of three pickups one is untimed, so 5000 ms are shared by two: 2500 ms, shown as 2.50.
    second.redArmor = {.untimed = 1, .pickups = 3, .timing = 5000};
    EXPECT_THAT(BoardFor(first, kGameDuel), testing::Not(HasSubstr(" 3 2.50 ")));
    EXPECT_THAT(BoardFor(second, kGameDuel), HasSubstr(" 3 2.50 "));
    EXPECT_THAT(BoardFor(spectator, kGameDuel), HasSubstr(" 3 2.50 "));

    first.currentTeam = kTeamRed;
    // The test fills the blue counters alone, so each 5 expected below is a blue figure that a red
    // reader may still see.
    for (int& counter : level.teamCounters[kTeamBlue]) counter = 5;
    EXPECT_THAT(BoardFor(first, kGameCaptureTheFlag), HasSubstr(" 0 0 0 0 0 0 0 0 5 0 5 0 0 0 0 0 5 3 "));
}

}  // namespace
