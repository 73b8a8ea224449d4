/*
 * Checks the pool that keeps one bot record per client number. A slot is empty, taken, or set up,
 * and different lookups see the last two: BotRecordOf finds a taken slot, BotStateOf just one
 * whose bot is in use. The pool outlives a test, so the fixture empties it before and after each
 * one.
 */
#include "game/server/ai/core/bot_pool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/server/ai/bot_brain.h"
#include "game/server/module/memory_pool.h"

namespace {

class BotPoolTest : public testing::Test {
protected:
    void SetUp() override { BotEmptyPool(); }
    void TearDown() override {
        for (int client = 0; client < kMaxBots; ++client) {
            // A null result means that no bot is set up in the slot, so there is no flag to clear.
            if (BotState* bot = BotStateOf(client)) bot->inUse = false;
        }
        BotEmptyPool();
    }

    static BotState& SetUpBot(int client) {
        BotState& bot = BotTakeState(client);
        bot.inUse = true;
        bot.client = client;
        BotCountSetUp();
        return bot;
    }
};

// Four bots share 100 milliseconds in steps of 25. The gaps between their client numbers play no
// part.
TEST_F(BotPoolTest, ThinkTimesAreSpreadOverTheInterval) {
    for (const int client : {1, 4, 9, 20}) SetUpBot(client);
    BotSpreadThinkTimes(100);
    std::vector<int> residuals;
    for (BotState& bot : BotsInUse()) residuals.push_back(bot.thinkResidual);
    EXPECT_EQ(residuals, (std::vector<int>{0, 25, 50, 75}));
}

TEST_F(BotPoolTest, OnlySetUpBotsAreVisited) {
    SetUpBot(3);
    // Taken but never marked in use.
    BotTakeState(5);
    EXPECT_EQ(BotStateOf(5), nullptr);
    EXPECT_NE(BotRecordOf(5), nullptr);
    EXPECT_EQ(BotRecordOf(6), nullptr);
    EXPECT_EQ(BotStateOf(-1), nullptr);
    EXPECT_EQ(BotStateOf(kMaxBots), nullptr);
    int visited = 0;
    for (BotState& bot : BotsInUse()) visited += bot.client == 3;
    EXPECT_EQ(visited, 1);
    EXPECT_EQ(BotCount(), 1);
}

TEST_F(BotPoolTest, AllSixtyFourSlotsHoldABrain) {
    for (int client = 0; client < kMaxBots; ++client) SetUpBot(client);
    EXPECT_EQ(BotCount(), kMaxBots);
    // Reading back after all slots are filled shows that no bot overwrote another.
    for (int client = 0; client < kMaxBots; ++client) EXPECT_EQ(BotStateOf(client)->client, client);
}

TEST_F(BotPoolTest, RecordsOutliveTheGamePoolOfALevel) {
    BotState& bot = SetUpBot(2);
    bot.lastGoalLtgType = kLtgDefendKeyArea;
    // A restart keeps the records while the level's memory is handed out again.
    G_ResetMemoryPool();
    // Were a record kept in the game pool, this pattern would run over it.
    std::memset(G_Alloc(64 * 1024), 0xAB, 64 * 1024);
    ASSERT_EQ(BotStateOf(2), &bot);
    EXPECT_TRUE(bot.inUse);
    EXPECT_EQ(bot.lastGoalLtgType, kLtgDefendKeyArea);
    G_ResetMemoryPool();
}

TEST_F(BotPoolTest, AnEmptiedSlotIsTakenAfreshAndCleared) {
    BotState& bot = SetUpBot(7);
    bot.numKills = 12;
    // The bot is still in use here, and emptying must drop it anyway.
    BotEmptyPool();
    EXPECT_EQ(BotCount(), 0);
    EXPECT_EQ(BotRecordOf(7), nullptr);
    BotState& again = BotTakeState(7);
    EXPECT_EQ(again.numKills, 0);
    EXPECT_FALSE(again.inUse);
}

}  // namespace
