/*
 * Runs the match rules, from ranks and exit limits to warmup, map vote and automatic recording,
 * against a fake engine. A test sets cvars, adds players, moves level.levelTime by hand and calls
 * the rules, then reads what they left in level and gameClients and what reached the engine as
 * commands, configstrings or console text. Time stands still in between, so a limit can be tried
 * at its exact millisecond.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "abi/game/configstrings.h"
#include "base/text/text.h"
#include "game/server/match/auto_record.h"
#include "game/server/match/exit_rules.h"
#include "game/server/match/intermission.h"
#include "game/server/match/map_vote.h"
#include "game/server/match/match_clock.h"
#include "game/server/match/ranks.h"
#include "game/server/match/warmup.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

// Starts five seconds into the match. Clients are numbered from 0 in the order they are added,
// which is how the tests index gameClients.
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
    // One player a side, because an empty team would forfeit.
    void AddTeams(int redScore, int blueScore) {
        engine.AddPlayer(kTeamRed);
        engine.AddPlayer(kTeamBlue);
        level.teamScores[kTeamRed] = redScore;
        level.teamScores[kTeamBlue] = blueScore;
        G_CalculateRanks();
    }

    FakeEngine engine;
};

// Ranks count from 0. The two with 5 share rank 0, shown as kRankTied, and the 3 gets rank 2, not
// 1. The spectator comes last despite its 99. In a race the lower score leads, so the same numbers
// put Player1 first.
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
    // The 10 minutes are up at 600000 ms with the scores equal, so the clock gains two minutes and
    // the match goes on.
    EXPECT_EQ(level.overtimeExtension, 120000);
    EXPECT_FALSE(G_MatchEnded());

    gameClients[1].ps.persistant[kPersistScore] = 51;
    G_CalculateRanks();
    G_CheckExitRules();
    EXPECT_TRUE(engine.Sent("^7 hit the fraglimit."));
    EXPECT_TRUE(G_MatchEnded());
}

// A null message means that the match goes on. With a mercylimit of 20, a lead of 21 to 1 ends it
// and 60 to 50 does not, while Clan Arena goes on even at 500 to 0.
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
        // Clears the end reached in the row before, or the rows that expect no end would fail.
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
    // The forfeit is written in place of a score, so it must not be taken for a lead beyond the
    // mercylimit.
    EXPECT_FALSE(engine.Sent("mercylimit"));
}

// Three ready out of six are no majority and the wait goes on; the fourth starts the countdown.
TEST_F(Match, CountdownStartsWithAMajorityAndEndsInARestart) {
    G_SetWarmupTime(kWarmupWaiting);
    AddPlayers({0, 0, 0, 0, 0, 0});
    for (int client : {0, 1, 2}) gameClients[client].exitReady = true;
    G_CheckWarmup();
    EXPECT_TRUE(G_WaitingForPlayers());
    // Bit n stands for client n. The mask is read from client 5, who is not ready but is told all
    // the same.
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
    // Four updates, but the delay changes just twice, to 4000 and to 10000; at 662000 it stays at
    // 4000 and adds no command.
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
    // 20000 plus the 7000 ms of the pause. A powerup held forever has no end to put off.
    EXPECT_EQ(client.ps.powerups[kPowerupQuad], 27000);
    EXPECT_EQ(client.ps.powerups[kPowerupRedFlag], kPowerupForever);
}

// Choices count from 1, the slots of nextmaps from 0. Choice 2 is the map and factory being
// played, so a restart will do; choice 3 is the same map with another factory and goes through
// nextmap like a new map.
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
        // The intermission holds until 23000 ms, so one millisecond earlier nothing may be queued.
        level.levelTime += 22999;
        G_CheckExitRules();
        EXPECT_EQ(engine.commandBuffer, "");
        level.levelTime += 1;
        G_CheckExitRules();
        EXPECT_EQ(engine.commandBuffer, command);
    }
    EXPECT_EQ(engine.Cvar("nextmap"), "map yard ctf");
    // Pairs of slot and votes, highest slot first: slot 2 has its one vote and nothing is left
    // over from earlier rounds.
    EXPECT_EQ(engine.configstrings[kConfigMapVoteCounts], R"(\2\1\1\0\0\0)");
}

TEST_F(Match, TheAutomaticShuffleCountsDownOnlyWhileWaiting) {
    Play(kGameTeamDeathmatch);
    for (const char* name : {"g_shuffle_automatic_minplayers", "g_shuffle_minplayers"}) engine.Set(name, "2");
    engine.Set("g_shuffle_automatic", "1");
    level.warmupStamp = kWarmupWaiting;
    G_CheckAutoShuffle();
    AddTeams(0, 0);
    const int start = level.levelTime;
    G_CheckAutoShuffle();
    EXPECT_EQ(level.autoShuffleStart, start);

    const auto frame = [&](int msec, int stamp = kWarmupWaiting) {
        level.warmupStamp = stamp;
        level.previousTime = std::exchange(level.levelTime, start + msec);
        G_CheckAutoShuffle();
    };
    const size_t before = engine.commands.size();
    // Totals since the countdown began: 1000, 1500 and 5000 add an announcement each, 2000 none.
    const std::pair<int, size_t> announcements[] = {{1000, 1}, {1500, 2}, {2000, 2}, {5000, 3}};
    for (auto [msec, count] : announcements) {
        frame(msec);
        EXPECT_EQ(engine.commands.size(), before + count) << msec;
    }
    EXPECT_TRUE(engine.Sent("cp \"Auto-Shuffling Teams in 4 seconds.\n\""));
    EXPECT_TRUE(engine.Sent("in 0 seconds"));

    // A stamp in the future is a running match countdown, which holds the shuffle back though its
    // five seconds are over. The start time is kept, so the next waiting frame shuffles at once.
    frame(5001, level.levelTime + 10000);
    EXPECT_FALSE(engine.Sent("Shuffling Teams.\n"));
    frame(6000);
    EXPECT_TRUE(engine.Sent("print \"Shuffling Teams.\n\""));
    EXPECT_EQ(level.autoShuffleStart, 0);
}

// With one of two ready, the other gets 10 seconds. At the deadline itself nobody is moved; a
// millisecond later the one who is not ready becomes a spectator and the other loses its ready
// mark.
TEST_F(Match, ADuellistWhoWillNotReadyUpIsBenched) {
    Play(kGameDuel);
    engine.Set("g_warmupReadyDelay", "10");
    level.warmupStamp = kWarmupWaiting;
    AddPlayers({0, 0});
    gameClients[0].exitReady = true;
    G_CheckWarmup();
    const int deadline = level.levelTime + 10000;
    EXPECT_EQ(engine.configstrings[kConfigReadyDeadline], std::to_string(deadline));

    level.levelTime = deadline;
    G_CheckWarmup();
    EXPECT_EQ(gameClients[1].currentTeam, kTeamFree);
    level.levelTime = deadline + 1;
    G_CheckWarmup();
    EXPECT_FALSE(gameClients[0].exitReady);
    EXPECT_EQ(gameClients[0].currentTeam, kTeamFree);
    EXPECT_EQ(gameClients[1].currentTeam, kTeamSpectator);
    EXPECT_TRUE(gameClients[1].spectatorOnly);
    EXPECT_EQ(engine.configstrings[kConfigReadyDeadline], "");
}

TEST_F(Match, TheScoreboardNamesTheBestAtEachThing) {
    Play(kGameCaptureTheFlag);
    AddPlayers({3, 5});
    GameClient& first = gameClients[0];
    GameClient& second = gameClients[1];
    // Hits of 5 in 10 and 10 in 20 tie at one half, and damage ties at 300, yet the expected
    // leaders differ: client 1 for accuracy, client 0 for damage.
    first.shotsFired = 10, first.accuracyHits = 5, second.shotsFired = 20, second.accuracyHits = 10;
    first.statDamageGiven = second.statDamageGiven = 300;
    first.greenArmor.pickups = 2, second.yellowArmor.pickups = 1;
    first.statCaptures = 1, first.statDefends = 2, second.statAssists = 10;
    first.statBestStreak = 3, first.statKills = 90, first.statDeaths = 6;
    G_UpdateScoreboardLeaders();
    const std::pair<int, const char*> leaders[] = {{kConfigBestAccuracy, "1"},    {kConfigMostDamage, "0"},
                                                   {kConfigBestItemControl, "0"}, {kConfigBestOffense, "1"},
                                                   {kConfigBestDefense, "1"},     {kConfigBestOverall, "0"}};
    for (auto [index, leader] : leaders) EXPECT_EQ(engine.configstrings[index], leader) << index;

    first.statDamageGiven = second.statDamageGiven = 0;
    G_UpdateScoreboardLeaders();
    EXPECT_EQ(engine.configstrings[kConfigMostDamage], "");
}

TEST_F(Match, LeavingTheLevelCanStopTheServer) {
    const std::pair<const char*, const char*> cases[] = {{"sv_quitOnExitLevel", "quit\n"},
                                                         {"g_training", "killserver\n"}};
    for (auto [cvar, command] : cases) {
        // The first setting stays on, so the second row has both and shows that g_training takes
        // precedence.
        engine.Set(cvar, "1");
        engine.commandBuffer.clear();
        G_FinishLevel();
        EXPECT_EQ(engine.commandBuffer, command);
    }
}

// The winner is drawn by chance among the leaders, hence the many draws. In the second case the 5
// votes of slot 2 do not count and slot 1 wins with one.
TEST_F(Match, EqualLeadersOfTheMapVoteShareTheChance) {
    constexpr int kDraws = 200;
    const struct {
        const char* maps[kMapVoteSlots];
        int votes[kMapVoteSlots];
        std::array<bool, kMapVoteSlots> mayWin;
    } cases[] = {{{"dock", "yard", "pier"}, {2, 2, 1}, {true, true, false}},
                 {{"dock", "yard", ""}, {0, 1, 5}, {false, true, false}}};
    for (const auto& test : cases) {
        for (int slot = 0; slot < kMapVoteSlots; ++slot) {
            B_strncpyz(level.mapVoteSlots[slot].map, test.maps[slot]);
            level.mapVoteSlots[slot].votes = test.votes[slot];
        }
        const int winners = static_cast<int>(std::ranges::count(test.mayWin, true));
        std::array<int, kMapVoteSlots> wins{};
        for (int draw = 0; draw < kDraws; ++draw) ++wins[G_MapVoteWinner() - level.mapVoteSlots];
        for (int slot = 0; slot < kMapVoteSlots; ++slot) {
            // Each of the equal leaders wins a fair share, give or take a quarter.
            if (test.mayWin[slot]) {
                // Two leaders each need more than 200 * 3 / (4 * 2) = 75 wins, a single one more
                // than 150.
                EXPECT_GT(wins[slot], kDraws * 3 / (4 * winners)) << slot;
            } else {
                EXPECT_EQ(wins[slot], 0) << slot;
            }
        }
    }
}

TEST_F(Match, DuelDemosAreNamedForTheirPointOfViewAndEndInAScreenshot) {
    Play(kGameDuel);
    engine.Set("mapname", "yard");
    AddPlayers({1, 0});
    engine.AddPlayer(kTeamSpectator);
    for (GameClient& client : G_PresentClients()) client.autoAction = kAutoRecordDemo | kAutoScreenshot;
    const auto sentTo = [&](int client, const std::string& text) {
        return std::ranges::any_of(engine.commands, [&](const FakeEngine::Command& command) {
            return command.client == client && command.text == text;
        });
    };
    constexpr char kWhen[] = "-yard-2027_01_15-08_00_00\"\n";
    // A countdown starts the recording. A duellist's demo puts its own name first, marked (POV);
    // the spectator's carries both names without the mark.
    G_SetWarmupTime(level.levelTime + 10000);
    EXPECT_TRUE(sentTo(0, std::string("record \"Player0(POV)-vs-Player1") + kWhen));
    EXPECT_TRUE(sentTo(1, std::string("record \"Player1(POV)-vs-Player0") + kWhen));
    EXPECT_TRUE(sentTo(2, std::string("record \"Player0-vs-Player1") + kWhen));

    engine.commands.clear();
    G_SetWarmupTime(kWarmupWaiting);
    EXPECT_TRUE(sentTo(2, "stoprecord"));
    G_SetWarmupTime(kWarmupOver);
    level.intermissionStartedAt = level.levelTime;
    engine.commands.clear();
    // Reaches 4000, 4001 and 5001 ms into the intermission. A stoprecord and a screenshot for each
    // of three clients make 6, so a repeat in a later step would show.
    for (int msec : {4000, 1, 1000}) {
        level.levelTime += msec;
        G_UpdateAutoRecord();
    }
    EXPECT_EQ(engine.commands.size(), 6u);
    EXPECT_TRUE(sentTo(0, "stoprecord"));
    EXPECT_TRUE(sentTo(1, std::string("screenshot \"Player1(POV)-vs-Player0") + kWhen));
}

// The colour code, slash, colon, space and stray caret all go, which leaves ABC. From ../ nothing
// is left, and the name falls back to invalid.
TEST(RecordNames, DropWhatAFileNameCannotHold) {
    char name[kMaxPlayerName];
    G_CleanNameForFile("^1A/B: C^", name);
    EXPECT_STREQ(name, "ABC");
    G_CleanNameForFile("../", name);
    EXPECT_STREQ(name, "invalid");
}

}  // namespace
