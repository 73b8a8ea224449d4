/*
 * Feeds scoreboard and statistics lines to a running client game and checks what they leave in cg
 * and cgs. A line goes through Send, which recognises a refusal by the message the client prints,
 * and the test then reads the stored rows, team counters and client status. State lasts from one
 * line to the next, and several tests rely on it: a good line sets known values, and a bad one
 * must leave them as they were. Start has to run before the first Send, because it creates the
 * engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/client/hud/stats/stats.h"
#include "game/client/state/state.h"
#include "tests/support/client_game/fake_client_engine.h"

namespace {

/// `count` values of `value`, each after a blank.
std::string Values(int count, const std::string& value = "0") {
    // The blank in front lets the result follow a command name or another value directly:
    // Values(3, "1") is " 1 1 1".
    std::string text;
    for (int i = 0; i < count; ++i) text += " " + value;
    return text;
}

class StatsCommands : public testing::Test {
protected:
    // Clients 3 and 5 are the ones that most rows below name. In a team game they stand on
    // opposite sides, so that mixed-up teams show.
    void Start(GameType type) {
        engine = std::make_unique<FakeClientEngine>(type);
        engine->SetClient(3, "Cat", IsTeamGame(type) ? kTeamRed : kTeamFree);
        engine->SetClient(5, "Dan", IsTeamGame(type) ? kTeamBlue : kTeamFree);
        engine->Start();
    }
    /// True when the line was taken.
    bool Send(const std::string& line) {
        // The record is emptied first, so that a message from an earlier line can't count against
        // this one. It stays filled afterwards for tests that compare the printed text.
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
    // A plain row has 14 or 18 values including its client: 28 or 36 values fit two rows, 30 fit
    // neither. A race row has 4, so the 8 values after the header make two. In a scores_ffa row of
    // 18, the clients 64 and -1 and a repeated client are refused, and the sixteenth value may be
    // 14 but not 15. Numbers have to fit an int and be read to their last character: +5 passes,
    // while 5a, a lone minus and an empty argument don't.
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
        // Each case starts from one row and a red score of 7. A refused line must leave both, even
        // after an accepted case has replaced them.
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
    // Ones for red and twos for blue, so that swapped halves would show in teamStats. These 34
    // values come first, then the row count 2, the scores 3 and 1, and two rows of 17 values.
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
    // The leading 0 is the index of a row and not a client number: it reaches the row of client 3.
    // With two rows stored, index 2 below is refused.
    EXPECT_EQ(cg.scores.rows[0].suicides, 1);
    EXPECT_EQ(cg.scores.rows[0].damageTaken, 3);
    EXPECT_EQ(cg.scores.rows[0].majorPickups[kMajorMegaHealth], 7);
    EXPECT_EQ(cg.scores.rows[0].hastes, 10);
    EXPECT_EQ(cg.scores.rows[0].invisibilities, 11);
    EXPECT_EQ(cg.scores.rows[0].regenerations, 12);
    EXPECT_FALSE(Send("ctfstats 2" + Values(12)));
    EXPECT_FALSE(Send("ctfstats 0" + Values(13)));
    // The length is right for one row, 2 + 15 values, so it is the team number 4 that gets the
    // line refused.
    EXPECT_FALSE(Send("scores_ctf" + red + blue + " 1 0 0 3 4" + Values(15)));
}

TEST_F(StatsCommands, ReadTheShortTeamCountersIntoTheirPlaces) {
    Start(kGameTeamDeathmatch);
    std::string counters;
    // Each counter holds its own position from 1 to 14, so an expected value below tells which
    // argument the field was read from.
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
    // Weapon n gets 2 * n, which shows that the first argument goes to index 1 and the fifteenth
    // to index 15.
    for (int weapon = 1; weapon <= 15; ++weapon) values += " " + std::to_string(weapon * 2);
    ASSERT_TRUE(Send("acc" + values));
    EXPECT_EQ(cg.accuracy[1], 2);
    EXPECT_EQ(cg.accuracy[15], 30);
    for (const std::string& bad : {"acc" + Values(14), "acc" + Values(16), "pstats 12a" + Values(14)}) {
        EXPECT_FALSE(Send(bad)) << bad;
        // The last weapon keeps its 30 from the good line, although two of the bad lines have the
        // right or a greater number of values.
        EXPECT_EQ(cg.accuracy[15], 30) << bad;
    }
}

TEST_F(StatsCommands, ListTeammatesInTheServersOrder) {
    Start(kGameCaptureTheFlag);
    // A count of 2, then six values for each member: client 5 with location 3, health 10 and
    // weapon 7, then client 3. The list must keep this order and not sort by client number.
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
    // A repeated member, a location of 64, a weapon of 15, a count of 33 with nothing behind it,
    // and a count of 2 with one member.
    for (const char* bad : {"tinfo 2 3 3", "tinfo 1 5 64 0 0 0 0", "tinfo 1 5 0 0 0 15 0", "tinfo 33", "tinfo 2 3"}) {
        EXPECT_FALSE(Send(bad)) << bad;
        EXPECT_EQ(cg.teamMembers.size(), 2u) << bad;
    }
    ASSERT_TRUE(Send("tinfo 0"));
    EXPECT_EQ(cg.teamMembers.size(), 0u);
}

std::string DuelRow(int client, int score) {
    // The row has 2 + 11 + 8 + 70 = 91 values. The middle eight are four pairs of a count and a
    // decimal time; the first pair belongs to the red armor and the last to the mega health.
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
    // The single row is for client 5, who had the second record. It must stay there and not move
    // to the first, where client 3 is kept.
    ASSERT_TRUE(Send("scores_duel 1" + DuelRow(5, 4)));
    EXPECT_EQ(CG_DuelRecord(0)->client, 3);
    EXPECT_EQ(CG_DuelRecord(1)->client, 5);

    // Two values too many ahead of the row, one too many behind it, and a negative time in a row
    // that has the full 2 + 11 + 2 + 76 = 91 values.
    for (const std::string& bad : {"scores_duel 1 0 0" + DuelRow(3, 1), "scores_duel 1" + DuelRow(3, 1) + " 0",
                                   "scores_duel 1" + std::string(" 3 1") + Values(11) + " 2 -1.0" + Values(76)}) {
        EXPECT_FALSE(Send(bad));
    }
}

/// The raw bytes of everything that the statistics commands store.
std::string StoredByCommands() {
    std::string bytes;
    // Copies the bytes of the object itself, so the two lists are added element by element,
    // followed by their sizes.
    const auto add = [&](const auto& value) { bytes.append(reinterpret_cast<const char*>(&value), sizeof value); };
    for (const ScoreRow& row : cg.scores.rows) add(row);
    add(cg.scores.rows.size());
    add(cg.scores.redScore);
    add(cg.scores.blueScore);
    add(cg.scores.teamStats);
    for (const int member : cg.teamMembers) add(member);
    add(cg.teamMembers.size());
    add(cg.accuracy);
    add(cg.attackDefend);
    add(cg.duel.records);
    // The cast limits the copy to the PlayerStatus part of each client; the other fields of
    // ClientInfo stay out of the comparison.
    for (const ClientInfo& client : cgs.clients) add(static_cast<const PlayerStatus&>(client));
    return bytes;
}

bool AllDifferent(std::vector<int> numbers) {
    // Sorting brings equal numbers together, which adjacent_find needs: 3, 5, 3 becomes 3, 3, 5
    // and is found. The vector is a copy, so the caller's order survives.
    std::sort(numbers.begin(), numbers.end());
    return std::adjacent_find(numbers.begin(), numbers.end()) == numbers.end();
}

/// What the checks of every command promise of what they let through.
void ExpectStoredValuesInRange(const std::string& line) {
    std::vector<int> rowClients;
    for (const ScoreRow& row : cg.scores.rows) {
        EXPECT_TRUE(IsClientNumber(row.client)) << line;
        EXPECT_TRUE(B_InRange(row.team, kTeamCount)) << line;
        EXPECT_TRUE(B_InRange(row.bestWeapon, kWeaponCount)) << line;
        EXPECT_TRUE(row.perfect == 0 || row.perfect == 1) << line;
        rowClients.push_back(row.client);
    }
    EXPECT_TRUE(AllDifferent(rowClients)) << line;
    for (const int member : cg.teamMembers) {
        EXPECT_TRUE(IsClientNumber(member)) << line;
        EXPECT_TRUE(B_InRange(cgs.clients[member].location, kMaxLocations)) << line;
        EXPECT_TRUE(B_InRange(cgs.clients[member].weapon, kWeaponCount)) << line;
    }
    EXPECT_TRUE(AllDifferent({cg.teamMembers.begin(), cg.teamMembers.end()})) << line;
}

TEST_F(StatsCommands, ARejectedCommandChangesNothingAndAnAcceptedOneOnlyValidValues) {
    Start(kGameCaptureTheFlag);
    struct Form {
        const char* name;
        int header;     ///< Values ahead of the row count, or of everything when there are no rows.
        int afterRows;  ///< Values between the row count and the rows.
        int width;      ///< Of a row; 0 for a command without a row count.
    };
    // With two rows, scores_ctf takes 34 + 1 + 2 + 2 * 17 = 71 values.
    const Form forms[] = {
        {"tinfo", 0, 0, 6},        {"acc", 15, 0, 0},        {"tdmstats", 12, 0, 0},    {"ctfstats", 13, 0, 0},
        {"castats", 33, 0, 0},     {"scores_ad", 22, 0, 0},  {"scores", 0, 2, 18},      {"smscores", 0, 2, 8},
        {"scores_duel", 0, 0, 91}, {"scores_race", 0, 0, 4}, {"scores_ctf", 34, 2, 17}, {"scores_ca", 0, 2, 16},
        {"scores_rr", 0, 2, 19},   {"scores_ft", 28, 2, 17},
    };
    const char* wild[] = {"64", "-1", "15", "4", "2147483648", "1x", "", "+", "2.5"};
    uint32_t seed = 7;
    // Unsigned arithmetic wraps, and the fixed seed makes every run send the same lines. The
    // result uses bits 8 to 23, as the lowest bits of such a generator repeat quickly. A bound of
    // 0 would divide by zero.
    const auto next = [&](uint32_t below) { return ((seed = seed * 1664525u + 1013904223u) >> 8 & 0xffffu) % below; };
    int accepted = 0, rejected = 0;
    for (int n = 0; n < 3000; ++n) {
        const Form& form = forms[next(std::size(forms))];
        std::vector<std::string> values;
        // Values from 0 to 3 are small enough to pass as client, team or weapon, so unspoiled
        // lines are often accepted; two rows can still draw the same client.
        for (int i = 0; i < form.header; ++i) values.push_back(std::to_string(next(4)));
        if (form.width) {
            const int rows = static_cast<int>(next(3));
            values.push_back(std::to_string(rows));
            for (int i = 0; i < form.afterRows; ++i) values.push_back(std::to_string(next(4)));
            for (int i = 0; i < rows * form.width; ++i) values.push_back(std::to_string(next(4)));
        }
        // Spoil one in two lines: a value too many, one too few, or one that no check lets through.
        const uint32_t spoil = values.empty() ? 0 : next(6);
        const size_t at = values.empty() ? 0 : next(static_cast<uint32_t>(values.size()));
        if (spoil == 1) values.push_back("0");
        if (spoil == 2) values.erase(values.begin() + static_cast<ptrdiff_t>(at));
        if (spoil == 3) values[at] = wild[next(std::size(wild))];
        std::string line = form.name;
        // An empty value is written as a pair of quotes to remain an argument. A bare blank would
        // turn it into the case of one value too few.
        for (const std::string& value : values) line += " " + (value.empty() ? std::string("\"\"") : value);

        const std::string before = StoredByCommands();
        // The result of Send decides which check applies, not the kind of spoiling: a 4 can be
        // valid in one column and refused in another.
        if (Send(line)) {
            ++accepted;
            ExpectStoredValuesInRange(line);
        } else {
            ++rejected;
            ASSERT_EQ(StoredByCommands(), before) << line;
        }
    }
    // Without a fair number of both outcomes, one of the two checks above could pass while hardly
    // being run.
    EXPECT_GT(accepted, 100);
    EXPECT_GT(rejected, 100);
}

}  // namespace
