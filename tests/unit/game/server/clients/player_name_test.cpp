/*
 * Checks how a raw name is tidied, how names are compared to see whether one is taken, and how the
 * handicap in a userinfo string scales starting health.
 */
#include "game/server/clients/player_name.h"

#include <gtest/gtest.h>

#include <string>

#include "game/server/clients/userinfo.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

TEST(PlayerName, Tidying) {
    const std::pair<std::string, std::string> cases[] = {
        {"  a     b", "a   b"},
        {"<a\n&'\">", "a"},
        {"^1red", "^1red^7"},
        {"^1a^7b^", "^1a^7b"},
        {"^0hid^8den", "hidden"},
        {"^1^2", "UnnamedPlayer"},
        {"   ", "UnnamedPlayer"},
        {"^1 ", "^1 ^7"},
        {"^1" + std::string(2000, 'x'), "^1" + std::string(1019, 'x') + "^7"},
    };
    for (const auto& [name, expected] : cases) {
        // The longest case fills this exactly: 2 + 1019 + 2 characters and the terminator make
        // 1024.
        char tidy[1024];
        G_TidyName(name, tidy);
        EXPECT_EQ(tidy, expected);
    }
}

TEST(PlayerName, CannotBeBorrowedByChangingColourOrCase) {
    FakeEngine engine;
    engine.AddPlayer(kTeamFree);
    // Without colour codes and case this is player0, the name client 0 holds; the number passed is
    // the client whose own name does not count.
    EXPECT_TRUE(G_NameInUse(1, "^1pLAYER^70"));
    EXPECT_FALSE(G_NameInUse(0, "Player0"));
    EXPECT_FALSE(G_NameInUse(1, "Player1"));
}

TEST(Userinfo, Handicap) {
    FakeEngine engine;
    engine.Set("g_startingHealth", "200");
    EXPECT_EQ(G_HandicapHealth("\\handicap\\50"), 100);
    for (const char* info : {"", "\\handicap\\0", "\\handicap\\150"}) EXPECT_EQ(G_HandicapHealth(info), 200);
}

}  // namespace
