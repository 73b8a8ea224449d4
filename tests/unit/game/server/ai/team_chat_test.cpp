/*
 * Checks the helpers behind team chat with plain values and no game engine: contexts, distances,
 * order times and the handling of names and lines. Chance is passed in as a number, so the results
 * are repeatable.
 */
#include <gtest/gtest.h>

#include <string>

#include "abi/game/game_type.h"
#include "game/server/ai/chat/chat_contexts.h"
#include "game/server/ai/chat/chat_text.h"
#include "game/server/ai/chat/team_chat.h"

namespace {

TEST(TeamChat, ContextFollowsTheGameTypeAndTeam) {
    struct Case {
        int gameType;
        int team;
        int context;
    };
    // Each context is 1027 plus at most one more bit: 4 gives 1031, 8 gives 1035, and red and blue
    // differ in overload (32, 64) and harvester (128, 256).
    const Case cases[] = {{kGameFreeForAll, kTeamFree, 1027},    {kGameTeamDeathmatch, kTeamRed, 1027},
                          {kGameCaptureTheFlag, kTeamRed, 1031}, {kGameOneFlag, kTeamBlue, 1035},
                          {kGameAttackDefend, kTeamFree, 1035},  {kGameOverload, kTeamRed, 1059},
                          {kGameOverload, kTeamBlue, 1091},      {kGameHarvester, kTeamRed, 1155},
                          {kGameHarvester, kTeamBlue, 1283}};
    for (const Case& c : cases) EXPECT_EQ(BotChatContextFor(c.gameType, c.team), c.context) << c.gameType;
}

TEST(TeamChat, FormationSpaceIsKeptWithinBounds) {
    EXPECT_FLOAT_EQ(BotFormationDistance(2, true), 100);  // 19.5 units is too close.
    // With true the factor is 32 * 0.3048 = 9.7536, feet to metres to units; with false it is 32.
    // A distance out of bounds becomes 100 and not the nearest bound, so 97.536 stays as it is.
    EXPECT_FLOAT_EQ(BotFormationDistance(10, true), 97.536f);
    EXPECT_FLOAT_EQ(BotFormationDistance(10, false), 320);
    EXPECT_FLOAT_EQ(BotFormationDistance(20, false), 100);  // 640 is too far.
}

TEST(TeamChat, AboutOneTeamMateTakesAnOrderToNobody) {
    EXPECT_TRUE(BotTakesUnaddressedOrder(1, 0.99f));
    EXPECT_TRUE(BotTakesUnaddressedOrder(2, 0.99f));
    EXPECT_TRUE(BotTakesUnaddressedOrder(3, 0.49f));
    // The draw must lie below 1 / (members - 1): 0.5 for three, which 0.5 itself misses, and 0.25
    // for five.
    EXPECT_FALSE(BotTakesUnaddressedOrder(3, 0.5f));
    EXPECT_FALSE(BotTakesUnaddressedOrder(5, 0.3f));
}

TEST(TeamChat, OrderTimes) {
    EXPECT_FLOAT_EQ(BotOrderSeconds(kMatchKindMinutes, 3), 180);
    EXPECT_FLOAT_EQ(BotOrderSeconds(kMatchKindSeconds, 45), 45);
    // A negative count gives no time at all, and a kind that is not a time, such as the last one
    // here, gives 0 too.
    EXPECT_FLOAT_EQ(BotOrderSeconds(kMatchKindSeconds, -5), 0);
    EXPECT_FLOAT_EQ(BotOrderSeconds(kMatchKindForAWhile, 0), 600);
    EXPECT_FLOAT_EQ(BotOrderSeconds(kMatchKindForALongTime, 0), 1800);
    EXPECT_FLOAT_EQ(BotOrderSeconds(kMatchKindForever, 0), 100000000);
    EXPECT_FLOAT_EQ(BotOrderSeconds(kMatchKindMe, 7), 0);
}

std::string Stripped(const char* name) {
    char out[40];
    BotStripClanTag(name, out);
    return out;
}

TEST(TeamChat, NamesLoseTheirClanTags) {
    EXPECT_EQ(Stripped("[ZZ]Sarge"), "Sarge");
    EXPECT_EQ(Stripped("Sarge[ZZ]"), "Sarge");
    // The cut runs from the first bracket to the other, whichever way round they stand: "]rg["
    // goes and "Sa" and "e" remain. A single bracket cuts nothing.
    EXPECT_EQ(Stripped("Sa]rg[e"), "Sae");
    EXPECT_EQ(Stripped("[Sarge"), "[Sarge");
    // The search ignores case and returns an index, here past the six characters of "Major ".
    EXPECT_EQ(BotStrFind("Major Sarge", "SARGE"), 6);
    EXPECT_EQ(BotStrFind("Major", "Sarge"), -1);
}

TEST(TeamChat, OwnTeamLineLooksLikeTheServers) {
    char line[64];
    BotFormatTeamLine("Sarge", "follow me", line);
    EXPECT_STREQ(line, "\x19(Sarge\x19)\x19: follow me");
}

}  // namespace
