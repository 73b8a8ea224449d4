/*
 * Checks when HUD items show and what two of the text and value queries answer, by running the
 * client game module against a fake engine. Each test, or each row of a table, builds its own
 * engine, so no flag status, score or team carries over to the next. The order is fixed: player
 * state is written before Start, configstrings are changed after it, and a Step runs before the
 * questions are asked. The questions are free functions that take no engine, so they answer from
 * the state the module holds at that moment.
 */
#include <gtest/gtest.h>

#include "game/client/hud/menu_services.h"
#include "game/client/hud/owner_draws/owner_draws.h"
#include "game/client/state/state.h"
#include "tests/support/client_game/fake_client_engine.h"

namespace {

TEST(OwnerDrawVisibility, FollowsTheRulesInTheirOrder) {
    struct Case {
        GameType type;
        // Must be able to hold 0x80000000: the braces of the table reject a narrowing conversion,
        // so a signed 32-bit type would not compile.
        OwnerDrawFlags flags;
        bool shown;
    };
    const Case cases[] = {
        {kGameOneFlag, 0x80, false},            // Harvester only, and nothing after it is asked.
        {kGameOneFlag, 0x20, true},             // One Flag CTF.
        {kGameFreeForAll, 0x1 | 0x400, false},  // The flag rule decides before the team rule.
        {kGameTeamDeathmatch, 0x400, true},
        {kGameFreeForAll, 0x200, true},
        {kGameDuel, 0x4, true},
        {kGameClanArena, 0x8, true},
        {kGameFreezeTag, 0x80000000, true},
        {kGameFreeForAll, 0x80000000, false},
        {kGameDomination, 0x100, true},
        {kGameFreeForAll, 0x200000, true},  // Outside the intermission.
        {kGameFreeForAll, 0x100000, false},
    };
    for (const Case& c : cases) {
        FakeClientEngine engine(c.type);
        engine.Start();
        // The type is streamed before std::hex, so a failure shows it in decimal and the flags in
        // hex.
        EXPECT_EQ(CG_OwnerItemVisible(c.flags), c.shown) << c.type << " " << std::hex << c.flags;
    }
}

TEST(OwnerDrawVisibility, AnswersForBothWords) {
    FakeClientEngine engine(kGameCaptureTheFlag);
    engine.Start();
    // Two empty words set no condition, so the item shows. An empty word beside a filled one does
    // not count as a pass, as the last of these four checks proves: 0 with 0x40000 stays hidden.
    EXPECT_TRUE(CG_OwnerItemVisibleEither(0, 0));
    EXPECT_FALSE(CG_OwnerItemVisibleEither(0x80, 0));
    EXPECT_TRUE(CG_OwnerItemVisibleEither(0x80, 0x20000));  // Ann plays for red.
    EXPECT_FALSE(CG_OwnerItemVisibleEither(0, 0x40000));

    // The own flag is taken, so the "own flag" item shows and the "enemy flag" one does not.
    engine.SetConfigstring(kConfigFlagStatus, "10");
    engine.Step();
    EXPECT_TRUE(CG_OwnerItemVisible(0x40000));
    EXPECT_FALSE(CG_OwnerItemVisible(0x80000));
    EXPECT_TRUE(CG_OwnerItemVisible(0x1));
    EXPECT_FALSE(CG_OwnerItemVisible(0x2));
}

TEST(OwnerDrawVisibility, OwnAndEnemyFlagItemsFollowTheViewedTeam) {
    constexpr OwnerDrawFlags kOwnFlagTaken = 0x40000, kEnemyFlagHeld = 0x80000;
    struct Case {
        GameType type;
        const char* flagStatus;
        Team team;
        // Both are relative to the viewer. In Capture the Flag the first digit is red's flag and
        // the second blue's, so "10" is the own flag taken for red and the enemy flag held for
        // blue. A digit of 2 counts as neither, and a spectator has no own or enemy flag, even
        // with "11".
        bool ownTaken, enemyHeld;
    };
    // One flag has a single digit: 1 taken, 3 held by red, 4 held by blue.
    const Case cases[] = {
        {kGameCaptureTheFlag, "10", kTeamRed, true, false},
        {kGameCaptureTheFlag, "10", kTeamBlue, false, true},
        {kGameCaptureTheFlag, "01", kTeamRed, false, true},
        {kGameCaptureTheFlag, "02", kTeamBlue, false, false},
        {kGameCaptureTheFlag, "11", kTeamSpectator, false, false},
        {kGameOneFlag, "3", kTeamRed, false, true},
        {kGameOneFlag, "3", kTeamBlue, true, false},
        {kGameOneFlag, "4", kTeamRed, true, false},
        {kGameOneFlag, "4", kTeamBlue, false, true},
        {kGameOneFlag, "1", kTeamRed, false, false},
    };
    for (const Case& c : cases) {
        FakeClientEngine engine(c.type);
        engine.player.persistant[kPersistTeam] = c.team;
        engine.Start();
        engine.SetConfigstring(kConfigFlagStatus, c.flagStatus);
        engine.Step();
        const std::string label = std::to_string(c.type) + " " + c.flagStatus + " " + std::to_string(c.team);
        EXPECT_EQ(CG_OwnerItemVisible(kOwnFlagTaken), c.ownTaken) << label;
        EXPECT_EQ(CG_OwnerItemVisible(kEnemyFlagHeld), c.enemyHeld) << label;
    }
}

TEST(OwnerDrawVisibility, ShowTheLeaderBySharedScores) {
    FakeClientEngine engine(kGameTeamDeathmatch);
    engine.Start();
    engine.SetConfigstring(kConfigFirstScore, "5");
    engine.SetConfigstring(kConfigSecondScore, "7");
    engine.Step();
    EXPECT_FALSE(CG_OwnerDrawFlagCondition(0x8000000));
    EXPECT_TRUE(CG_OwnerDrawFlagCondition(0x8000));
    EXPECT_FALSE(CG_IsWinning());
    EXPECT_TRUE(CG_OwnerDrawFlagCondition(0x4000000));
    // A winning item that is not shown leaves the question to the score rules after it.
    EXPECT_TRUE(CG_OwnerDrawFlagCondition(0x2000000 | 0x8000));
    EXPECT_FALSE(CG_OwnerDrawFlagCondition(0x2000000 | 0x8000000));
    EXPECT_EQ(CG_OwnerItemValue(312), 7);
    EXPECT_EQ(CG_OwnerItemValue(44), 100);
    // A number with no value behind it answers -1 rather than 0.
    EXPECT_EQ(CG_OwnerItemValue(1000), -1);
}

TEST(StandingLine, GivesThePlaceAndScoreAndNothingForARacerWithoutATime) {
    struct Case {
        GameType type;
        // Counts from zero, with 0x4000 as the tie mark: 0x4000 | 1 is stripped to 1 and reads
        // "Tied for" 2nd place.
        int rank;
        // In a race both 0 and 2147483647 stand for no time and give an empty line, while 61250 is
        // printed as it is, not as minutes and seconds.
        int score;
        const char* text;
    };
    const Case cases[] = {
        {kGameFreeForAll, 0, 12, "^41st^7 place with 12"},
        {kGameFreeForAll, 0x4000 | 1, 3, "Tied for ^12nd^7 place with 3"},
        {kGameRace, 0, 61250, "^41st^7 place with 61250"},
        {kGameRace, 0x4000, 2147483647, ""},
        {kGameRace, 0, 0, ""},
    };
    for (const Case& c : cases) {
        FakeClientEngine engine(c.type);
        engine.player.persistant[kPersistRank] = c.rank;
        engine.player.persistant[kPersistScore] = c.score;
        engine.Start();
        // Compares characters, not pointers, and tells an empty string from null, so the rows
        // without a time require a real empty string.
        EXPECT_STREQ(CG_StandingText(), c.text) << c.type << " " << c.score;
    }
}

}  // namespace
