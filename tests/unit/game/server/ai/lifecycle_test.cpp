#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/text/text.h"
#include "game/server/ai/bot_ai.h"
#include "game/server/ai/bot_brain.h"
#include "game/server/ai/core/bot_pool.h"
#include "game/server/ai/core/lifecycle.h"
#include "tests/unit/game/server/ai/fake_bot_library.h"

namespace {

/// The library's states of a bot, as handles that the fake hands out and takes back.
enum Handle : int { kCharacter = 31, kGoalState = 32, kWeaponState = 33, kChatState = 34, kMoveState = 35 };

// The second player that the fixture adds, the one added as a bot; slot 0 is the human team mate.
constexpr int kBotClient = 1;

/// Setting bots up and releasing them against a library that hands out fixed handles and keeps the ones it holds.
struct BotLifecycle : ::testing::Test {
    BotLifecycle() : library(engine, kGameTeamDeathmatch) {
        fixture = this;
        library.AddPlayer(kTeamRed);
        library.AddPlayer(kTeamRed, true);
        OfferStates(engine.imports);
        BotEmptyPool();
        BotAIPrepareMap(false);
    }
    // The body runs before the members are destroyed, so handles given back here still find `held`
    // and the engine alive.
    ~BotLifecycle() override {
        BotReleaseAllBots(false);
        BotEmptyPool();
    }

    // Handles are fixed and kept in a set, so this bookkeeping suits one bot at a time: a second
    // bot would get the same numbers.
    static int Take(int handle) {
        fixture->held.insert(handle);
        return handle;
    }
    static void Give(int handle) { fixture->held.erase(handle); }

    static void OfferStates(GameImportTable& imports) {
        imports.NavReady = [] { return 1; };
        imports.BotLibraryLoadMap = [](const char*) { return kBotLibOk; };
        imports.BotLibraryStop = [] { return static_cast<int>(kBotLibOk); };
        imports.BotCharacterLoad = [](const char*, float) { return Take(kCharacter); };
        imports.BotCharacterFree = Give;
        imports.BotTraitText = [](int, int, char* buffer, int size) { B_strncpyz(buffer, "file", size); };
        imports.BotGoalStateNew = [](int) { return Take(kGoalState); };
        imports.BotGoalStateFree = Give;
        // Read at the time of the call, so a test can change the result after the table has been
        // filled.
        imports.BotItemWeightsLoad = [](int, const char*) { return fixture->itemWeights; };
        imports.BotWeaponStateNew = [] { return Take(kWeaponState); };
        imports.BotWeaponStateFree = Give;
        imports.BotWeaponWeightsLoad = [](int, const char*) { return kBotLibOk; };
        imports.BotChatStateNew = [] { return Take(kChatState); };
        imports.BotChatStateFree = Give;
        imports.BotChatFileLoad = [](int, const char*, const char*) { return kBotLibOk; };
        imports.BotChatGender = [](int, int) {};
        imports.BotMoveStateNew = [] { return Take(kMoveState); };
        imports.BotMoveStateFree = Give;
        imports.BotMoveStateReset = [](int) {};
        imports.BotGoalStateReset = [](int) {};
        imports.BotWeaponStateReset = [] {};
        imports.BotAvoidGoalsReset = [](int) {};
        imports.BotAvoidReachReset = [](int) {};
    }

    // The bool parameter makes this a separate function that hides the test framework's SetUp()
    // and does not override it; the framework never calls it, so each test must.
    bool SetUp(bool restart) {
        BotSettings settings = {.skill = 3};
        B_strncpyz(settings.characterFile, "bots/ada_c.c");
        return BotAISetupClient(kBotClient, settings, restart);
    }

    static inline BotLifecycle* fixture = nullptr;
    FakeEngine engine;
    FakeBotLibrary library;
    std::set<int> held;
    BotLibError itemWeights = kBotLibOk;
};

TEST_F(BotLifecycle, AFailedSetUpGivesBackEverythingItTook) {
    // The failure comes from loading the weights, a step for which set-up may already hold
    // handles.
    itemWeights = kBotLibCannotLoadItemWeights;
    EXPECT_FALSE(SetUp(false));
    EXPECT_TRUE(held.empty());
    EXPECT_EQ(BotStateOf(kBotClient), nullptr);
    EXPECT_EQ(BotCount(), 0);

    itemWeights = kBotLibOk;
    ASSERT_TRUE(SetUp(false));
    EXPECT_EQ(held, (std::set<int>{kCharacter, kGoalState, kWeaponState, kChatState, kMoveState}));
    // A set-up for a taken slot is refused and leaves the first bot in place, as the release that
    // follows still succeeds.
    EXPECT_FALSE(SetUp(false));
    EXPECT_TRUE(engine.Printed("BotAISetupClient: client 1 already setup"));
    EXPECT_TRUE(BotAIReleaseClient(kBotClient, false));
    EXPECT_TRUE(held.empty());
    EXPECT_FALSE(BotAIReleaseClient(kBotClient, false));
}

TEST_F(BotLifecycle, OnlyAMapRestartBringsBackTheLastOrder) {
    ASSERT_TRUE(SetUp(false));
    BotState& bot = *BotStateOf(kBotClient);
    // Decision maker and team mate are both client 0, a real player, so 0 has to survive as a
    // value like any other.
    bot.lastGoalDecisionMaker = 0;
    bot.lastGoalLtgType = kLtgCampOrder;
    bot.lastGoalTeammate = 0;
    bot.lastGoalTeamGoal.area = 44;
    bot.lastGoalTeamGoal.origin = {8, -16, 24.5f};
    BotAIEndSession(true);
    // Eight whole numbers, then nine floats with six decimals. The 8 is the order's type and 44
    // the goal's area; the floats begin with the origin.
    EXPECT_EQ(engine.Cvar("botsession1"), "0 8 0 44 0 0 0 0 8.000000 -16.000000 24.500000 0.000000 0.000000 0.000000 "
                                          "0.000000 0.000000 0.000000");

    // No release is made by hand here, so these calls must leave the slot free, or the next set-up
    // would be refused.
    BotAIStartup(true);
    BotAIPrepareMap(true);
    ASSERT_TRUE(SetUp(true));
    EXPECT_EQ(BotStateOf(kBotClient)->lastGoalLtgType, kLtgCampOrder);
    EXPECT_EQ(BotStateOf(kBotClient)->lastGoalTeamGoal.area, 44);
    EXPECT_FLOAT_EQ(BotStateOf(kBotClient)->lastGoalTeamGoal.origin.z, 24.5f);

    // A map change carries the bot over with the restart flag as well, while its session is that of the restart.
    BotAIEndSession(false);
    // This time the client is released by hand. The set-up still gets the restart flag, so that
    // flag alone must not bring the order back.
    BotAIReleaseClient(kBotClient, false);
    BotAIPrepareMap(false);
    ASSERT_TRUE(SetUp(true));
    EXPECT_EQ(BotStateOf(kBotClient)->lastGoalLtgType, kLtgNone);
    EXPECT_EQ(BotStateOf(kBotClient)->lastGoalTeamGoal.area, 0);
}

}  // namespace
