#include <gtest/gtest.h>

#include <string>

#include "game/client/hud/stats/stats.h"
#include "game/client/state/state.h"
#include "tests/support/client_game/fake_client_engine.h"

namespace {

/// `count` values of `value`, each after a blank.
std::string Values(int count, const std::string& value = "0") {
    std::string text;
    for (int i = 0; i < count; ++i) text += " " + value;
    return text;
}

class StatsCommands : public testing::Test {
protected:
    void Start(GameType type) {
        engine = std::make_unique<FakeClientEngine>(type);
        engine->SetClient(3, "Cat", IsTeamGame(type) ? kTeamRed : kTeamFree);
        engine->SetClient(5, "Dan", IsTeamGame(type) ? kTeamBlue : kTeamFree);
        engine->Start();
    }
    /// True when the line was taken.
    bool Send(const std::string& line) {
        engine->record = {};
        engine->SendServerCommand(line);
        engine->Step();
        return engine->record.printed.find("Ignored malformed") == std::string::npos;
    }

    std::unique_ptr<FakeClientEngine> engine;
};

TEST_F(StatsCommands, TakeOnlyWholeScoreLists) {
    Start(kGameFreeForAll);
    struct Case {
        std::string line;
        bool accepted;
        size_t rows;
    };
    const Case cases[] = {
        // The plain board has a short and a long row, told apart by the arguments that follow.
        {"scores 2 0 0" + Values(14, "1") + " 3" + Values(13, "1"), true, 2},
        {"scores 2 0 0 1" + Values(17, "2") + " 3" + Values(17, "2"), true, 2},
        {"scores 2 0 0" + Values(30, "1"), false, 0},
        // The race header counts the players of the race, who may be fewer than its rows.
        {"scores_race 1 0 500 10 1 3 -1 20 2", true, 2},
        {"scores_race 1 0 500 10 1 3 -1", false, 0},
        {"scores_race 3 0 500 10 1 3 -1 20 2", false, 0},
        {"scores_duel 3" + Values(91 * 3), false, 0},
        {"scores_ffa 2 0 0 1" + Values(17) + " 1" + Values(17), false, 0},
        {"scores_ffa 1 0 0 64" + Values(17), false, 0},
        {"scores_ffa 1 0 0 -1" + Values(17), false, 0},
        {"scores_ffa 1 0 0 1" + Values(14) + " 15" + Values(2), false, 0},
        {"scores_ffa 1 0 0 1" + Values(14) + " 14" + Values(2), true, 1},
        {"scores_ffa 1 0 0 1 2147483648" + Values(16), false, 0},
        {"scores_ffa 1 0 0 1 -2147483648" + Values(16), true, 1},
        {"scores_ffa 1 0 0 1 +5" + Values(16), true, 1},
        {"scores_ffa 1 0 0 1 5a" + Values(16), false, 0},
        {"scores_ffa 1 0 0 1 \"\"" + Values(16), false, 0},
        {"scores_ffa 1 0 0 1 -" + Values(16), false, 0},
        {"scores_ffa 1 0 0 1" + Values(18), false, 0},
        {"scores_ffa 65 0 0", false, 0},
        {"smscores 0 0 0", true, 0},
    };
    for (const Case& c : cases) {
        Send("smscores 1 7 8 5" + Values(7));
        ASSERT_EQ(cg.scores.rows.size(), 1u);
        EXPECT_EQ(Send(c.line), c.accepted) << c.line;
        EXPECT_EQ(cg.scores.rows.size(), c.accepted ? c.rows : 1u) << c.line;
        if (!c.accepted) {
            const std::string name = c.line.substr(0, c.line.find(' '));
            EXPECT_EQ(engine->record.printed, "Ignored malformed " + name + " scoreboard command\n");
            EXPECT_EQ(cg.scores.redScore, 7) << c.line;
        }
    }
}

TEST_F(StatsCommands, PlaceEachValueOfARow) {
    Start(kGameCaptureTheFlag);
    const std::string red = Values(17, "1"), blue = Values(17, "2");
    ASSERT_TRUE(Send("scores_ctf" + red + blue +
                     " 2 3 1 3 1 5 40 9 7 6 50 5 1 2 3 4 5 6 1 1 5 2 0 0 0 0 0 0 0 0 0 0 0 0 "
                     "0 0 0"));
    ASSERT_EQ(cg.scores.rows.size(), 2u);
    const ScoreRow& row = cg.scores.rows[0];
    EXPECT_EQ(row.client, 3);
    EXPECT_EQ(row.team, kTeamRed);
    EXPECT_EQ(row.score, 5);
    EXPECT_EQ(row.ping, 40);
    EXPECT_EQ(row.accuracy, 50);
    EXPECT_EQ(row.bestWeapon, 5);
    EXPECT_EQ(row.captures, 6);
    EXPECT_EQ(row.perfect, 1);  // Stored as a flag, whatever the server sent.
    EXPECT_EQ(cg.scores.redScore, 3);
    EXPECT_EQ(cgs.clients[3].score, 5);
    EXPECT_EQ(cg.scores.teamStats[0][kTeamFlagPickups], 1);
    EXPECT_EQ(cg.scores.teamStats[1][kTeamFlagSeconds], 2);

    // The statistics line lists the powerups as haste, invisibility and regeneration.
    ASSERT_TRUE(Send("ctfstats 0 1 2 3 4 5 6 7 8 9 10 11 12"));
    EXPECT_EQ(cg.scores.rows[0].suicides, 1);
    EXPECT_EQ(cg.scores.rows[0].damageTaken, 3);
    EXPECT_EQ(cg.scores.rows[0].majorPickups[kMajorMegaHealth], 7);
    EXPECT_EQ(cg.scores.rows[0].hastes, 10);
    EXPECT_EQ(cg.scores.rows[0].invisibilities, 11);
    EXPECT_EQ(cg.scores.rows[0].regenerations, 12);
    EXPECT_FALSE(Send("ctfstats 2" + Values(12)));
    EXPECT_FALSE(Send("ctfstats 0" + Values(13)));
    EXPECT_FALSE(Send("scores_ctf" + red + blue + " 1 0 0 3 4" + Values(15)));
}

TEST_F(StatsCommands, ReadTheShortTeamCountersIntoTheirPlaces) {
    Start(kGameTeamDeathmatch);
    std::string counters;
    for (int i = 0; i < 14; ++i) counters += " " + std::to_string(i + 1);
    ASSERT_TRUE(Send("scores_tdm" + counters + Values(14) + " 0 0 0"));
    const auto& red = cg.scores.teamStats[0];
    EXPECT_EQ(red[kTeamHastes], 7);
    EXPECT_EQ(red[kTeamRegenerations], 9);
    EXPECT_EQ(red[kTeamQuadSeconds], 10);
    EXPECT_EQ(red[kTeamInvisibilitySeconds], 14);
    EXPECT_EQ(red[kTeamFlagPickups], 0);
    EXPECT_FALSE(Send("castats 0 1 2" + Values(30)));  // No row to write into.
}

TEST_F(StatsCommands, AcceptTheAccuracyOfEveryWeapon) {
    Start(kGameFreeForAll);
    std::string values;
    for (int weapon = 1; weapon <= 15; ++weapon) values += " " + std::to_string(weapon * 2);
    ASSERT_TRUE(Send("acc" + values));
    EXPECT_EQ(cg.accuracy[1], 2);
    EXPECT_EQ(cg.accuracy[15], 30);
    for (const std::string& bad : {"acc" + Values(14), "acc" + Values(16), "pstats 12a" + Values(14)}) {
        EXPECT_FALSE(Send(bad)) << bad;
        EXPECT_EQ(cg.accuracy[15], 30) << bad;
    }
}

TEST_F(StatsCommands, ListTeammatesInTheServersOrder) {
    Start(kGameCaptureTheFlag);
    ASSERT_TRUE(Send("tinfo 2 5 3 10 80 7 4 3 0 20 0 5 0"));
    EXPECT_EQ(cg.teamMembers.size(), 2u);
    EXPECT_EQ(cg.teamMembers[0], 5);
    EXPECT_EQ(cgs.clients[5].location, 3);
    EXPECT_EQ(cgs.clients[5].health, 10);
    EXPECT_EQ(cgs.clients[5].weapon, 7);
    // The short form names the members only.
    ASSERT_TRUE(Send("tinfo 2 3 5"));
    EXPECT_EQ(cg.teamMembers[0], 3);
    EXPECT_EQ(cgs.clients[5].location, 3);
    for (const char* bad : {"tinfo 2 3 3", "tinfo 1 5 64 0 0 0 0", "tinfo 1 5 0 0 0 15 0", "tinfo 33", "tinfo 2 3"}) {
        EXPECT_FALSE(Send(bad)) << bad;
        EXPECT_EQ(cg.teamMembers.size(), 2u) << bad;
    }
    ASSERT_TRUE(Send("tinfo 0"));
    EXPECT_EQ(cg.teamMembers.size(), 0u);
}

std::string DuelRow(int client, int score) {
    return " " + std::to_string(client) + " " + std::to_string(score) + Values(11) + " 2 1.50 0 0.00 0 0.00 1 12.25" +
           Values(70, "1");
}

TEST_F(StatsCommands, KeepBothDuelPlayersToTheEnd) {
    Start(kGameDuel);
    ASSERT_TRUE(Send("scores_duel 2" + DuelRow(3, 10) + DuelRow(5, 4)));
    ASSERT_NE(CG_DuelRecord(0), nullptr);
    EXPECT_FLOAT_EQ(CG_DuelRecord(0)->majorTiming[kMajorRedArmor], 1.5f);
    EXPECT_FLOAT_EQ(CG_DuelRecord(0)->majorTiming[kMajorMegaHealth], 12.25f);
    EXPECT_EQ(CG_DuelRecord(1)->weapons[kWeaponHeavyMachineGun].kills, 1);
    EXPECT_EQ(CG_DuelRecord(2), nullptr);

    // The opponent leaves at the end: the one who is left comes as the only row.
    engine->SetConfigstring(kConfigIntermission, "1");
    ASSERT_TRUE(Send("scores_duel 1" + DuelRow(5, 4)));
    EXPECT_EQ(CG_DuelRecord(0)->client, 3);
    EXPECT_EQ(CG_DuelRecord(1)->client, 5);

    for (const std::string& bad : {"scores_duel 1 0 0" + DuelRow(3, 1), "scores_duel 1" + DuelRow(3, 1) + " 0",
                                   "scores_duel 1" + std::string(" 3 1") + Values(11) + " 2 -1.0" + Values(76)}) {
        EXPECT_FALSE(Send(bad));
    }
}

TEST_F(StatsCommands, SurviveRandomCommands) {
    Start(kGameCaptureTheFlag);
    const char* names[] = {"tinfo",      "acc",       "tdmstats",  "ctfstats",    "castats",
                           "scores_ad",  "scores",    "smscores",  "scores_duel", "scores_race",
                           "scores_ctf", "scores_ca", "scores_rr", "scores_ft"};
    uint32_t seed = 7;
    const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    for (int n = 0; n < 300; ++n) {
        std::string line = names[next() % std::size(names)];
        const int count = static_cast<int>(next() % 60);
        for (int i = 0; i < count; ++i) line += " " + std::to_string(static_cast<int>(next() % 80) - 10);
        Send(line);
        ASSERT_LE(cg.scores.rows.size(), 64u);
    }
}

}  // namespace
