#include <gtest/gtest.h>

#include "abi/game/configstrings.h"
#include "game/server/match/auto_record.h"
#include "game/server/match/exit_rules.h"
#include "game/server/match/intermission.h"
#include "game/server/match/map_vote.h"
#include "game/server/match/match_clock.h"
#include "game/server/match/ranks.h"
#include "game/server/match/warmup.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

class Match : public testing::Test {
protected:
    Match() { At(5000); }

    static void At(int matchMsec) { level.levelTime = level.startTime + matchMsec; }
    static int RankOf(int client) { return gameClients[client].ps.persistant[kPersistRank]; }

    void Play(GameType type) { engine.Set("g_gametype", std::to_string(type)); }
    void AddPlayers(std::initializer_list<int> scores) {
        for (int score : scores) engine.AddPlayer(kTeamFree, score);
        G_CalculateRanks();
    }
    void AddTeams(int redScore, int blueScore) {
        engine.AddPlayer(kTeamRed);
        engine.AddPlayer(kTeamBlue);
        level.teamScores[kTeamRed] = redScore;
        level.teamScores[kTeamBlue] = blueScore;
        G_CalculateRanks();
    }

    FakeEngine engine;
};

TEST_F(Match, EqualScoresShareARankAndRaceCountsUpward) {
    engine.AddPlayer(kTeamSpectator, 99);
    AddPlayers({3, 5, 5});
    EXPECT_EQ((std::array{RankOf(1), RankOf(2), RankOf(3)}), (std::array{2, kRankTied, kRankTied}));
    EXPECT_EQ(level.rankedClients[3], 0);
    Play(kGameRace);
    G_CalculateRanks();
    EXPECT_EQ(engine.configstrings[kConfigFirstName], "Player1");
}

TEST_F(Match, ATieOutlastsEveryLimit) {
    engine.Set("timelimit", "10");
    AddPlayers({50, 50});
    At(600000);
    G_CheckExitRules();
    EXPECT_EQ(level.overtimeExtension, 120000);
    EXPECT_FALSE(G_MatchEnded());

    gameClients[1].ps.persistant[kPersistScore] = 51;
    G_CalculateRanks();
    G_CheckExitRules();
    EXPECT_TRUE(engine.Sent("^7 hit the fraglimit."));
    EXPECT_TRUE(G_MatchEnded());
}

TEST_F(Match, EachTeamGameEndsAtItsOwnLimit) {
    const struct {
        GameType type;
        int red, blue;
        const char* message;
    } cases[] = {{kGameTeamDeathmatch, 45, 50, "Blue hit the fraglimit."},
                 {kGameHarvester, 8, 0, "Red hit the capturelimit."},
                 {kGameDomination, 150, 149, "Red hit the scorelimit."},
                 {kGameTeamDeathmatch, 1, 21, "Blue hit the mercylimit."},
                 {kGameClanArena, 500, 0, nullptr},
                 {kGameDomination, 60, 50, nullptr}};
    engine.Set("mercylimit", "20");
    AddTeams(0, 0);
    for (const auto& test : cases) {
        Play(test.type);
        level.intermissionPending = 0;
        level.teamScores[kTeamRed] = test.red;
        level.teamScores[kTeamBlue] = test.blue;
        G_CheckExitRules();
        EXPECT_EQ(G_MatchEnded(), test.message != nullptr) << test.type;
        EXPECT_TRUE(!test.message || engine.Sent(test.message));
    }
}

TEST_F(Match, AnEmptyTeamForfeitsOnceButNotInWarmup) {
    Play(kGameClanArena);
    engine.Set("mercylimit", "20");
    level.warmupStamp = kWarmupWaiting;
    engine.AddPlayer(kTeamRed);
    G_CalculateRanks();
    EXPECT_FALSE(G_MatchEnded());

    Play(kGameTeamDeathmatch);
    level.warmupStamp = kWarmupOver;
    G_CheckExitRules();
    EXPECT_EQ(level.teamScores[kTeamBlue], kScoreForfeited);
    EXPECT_TRUE(engine.Sent("forfeited"));
    EXPECT_FALSE(engine.Sent("mercylimit"));
}

TEST_F(Match, CountdownStartsWithAMajorityAndEndsInARestart) {
    G_SetWarmupTime(kWarmupWaiting);
    AddPlayers({0, 0, 0, 0, 0, 0});
    for (int client : {0, 1, 2}) gameClients[client].exitReady = true;
    G_CheckWarmup();
    EXPECT_TRUE(G_WaitingForPlayers());
    EXPECT_EQ(gameClients[5].ps.stats[kStatReadyMask], 0b111);

    gameClients[3].exitReady = true;
    gameClients[3].autoAction = kAutoRecordDemo;
    engine.Set("mapname", "yard");
    G_CheckWarmup();
    EXPECT_EQ(engine.configstrings[kConfigWarmup], "\\time\\25000");
    EXPECT_TRUE(engine.Sent("record \"FFA-Player3-yard-2027_01_15-08_00_00\""));

    level.levelTime = 25000;
    G_CheckWarmup();
    EXPECT_EQ(engine.commandBuffer, "map_restart 0\n");
    EXPECT_EQ(engine.Cvar("g_restarted"), "1");
}

TEST_F(Match, SuddenDeathLengthensTheRespawnDelay) {
    engine.Set("timelimit", "10");
    engine.Set("g_suddenDeathRespawn", "1");
    for (auto [msec, delay] : {std::pair{600000, 2100}, {661000, 4000}, {662000, 4000}, {6000000, 10000}}) {
        At(msec);
        G_UpdateSuddenDeath();
        EXPECT_EQ(G_RespawnDelay(), delay);
    }
    EXPECT_EQ(engine.commands.size(), 2u);
}

TEST_F(Match, ATimeoutGivesBackItsLength) {
    GameClient& client = engine.AddPlayer(kTeamFree);
    client.ps.powerups[kPowerupQuad] = 20000;
    client.ps.powerups[kPowerupRedFlag] = kPowerupForever;
    level.timeoutStart = level.levelTime;
    level.timeoutEnd = level.levelTime += 7000;
    G_CheckTimeoutEnd();
    EXPECT_FALSE(G_InTimeout());
    EXPECT_EQ(client.ps.powerups[kPowerupQuad], 27000);
    EXPECT_EQ(client.ps.powerups[kPowerupRedFlag], kPowerupForever);
}

TEST_F(Match, TheMapVoteDecidesWhatFollowsTheIntermission) {
    const std::pair<int, const char*> cases[] = {{1, "vstr nextmap\n"}, {2, "map_restart 0\n"}, {3, "vstr nextmap\n"}};
    engine.Set("mapname", "yard");
    engine.Set("g_factory", "ffa");
    engine.Set("nextmaps", R"(\map_0\dock\cfg_0\ffa\map_1\yard\cfg_1\ffa\map_2\yard\cfg_2\ctf)");
    AddPlayers({1, 0});
    for (auto [choice, command] : cases) {
        engine.commandBuffer.clear();
        gameClients[0].connectionState = kClientConnected;
        G_BeginIntermission();
        gameClients[0].mapVoteChoice = choice;
        G_TallyMapVotes();
        level.levelTime += 22999;
        G_CheckExitRules();
        EXPECT_EQ(engine.commandBuffer, "");
        level.levelTime += 1;
        G_CheckExitRules();
        EXPECT_EQ(engine.commandBuffer, command);
    }
    EXPECT_EQ(engine.Cvar("nextmap"), "map yard ctf");
    EXPECT_EQ(engine.configstrings[kConfigMapVoteCounts], R"(\2\1\1\0\0\0)");
}

TEST(RecordNames, DropWhatAFileNameCannotHold) {
    char name[kMaxPlayerName];
    G_CleanNameForFile("^1A/B: C^", name);
    EXPECT_STREQ(name, "ABC");
    G_CleanNameForFile("../", name);
    EXPECT_STREQ(name, "invalid");
}

}  // namespace
