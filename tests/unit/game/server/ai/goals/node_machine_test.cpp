#include <gtest/gtest.h>

#include "game/server/ai/bot_brain.h"
#include "tests/unit/game/server/ai/goals/bot_world.h"

namespace {

/// A bot in slot 1 fighting the player in slot 0, who lies dead.
class FightNodeTest : public testing::Test {
protected:
    static constexpr int kBotSlot = 1;
    static constexpr int kEnemySlot = 0;
    static constexpr float kLongDead = 1.5f;

    void SetUp() override {
        BotState& bot = world.bot;
        bot.client = bot.entityNum = kBotSlot;
        world.AddPlayer(kBotSlot, {200, 0, 0});
        world.AddPlayer(kEnemySlot, kVecZero);
        gameClients[kEnemySlot].ps.pm_type = kPlayerDead;
        bot.enemy = kEnemySlot;
        bot.aiNode = BotNodeBattleFight;
        bot.enemyDeathTime = floatTime - kLongDead;
        world.killChatFires = true;
    }

    BotWorld world;
};

TEST_F(FightNodeTest, AnEnemyDeadForASecondEndsTheFightWithAKillChatOnlyForTheBotsOwnKill) {
    struct Case {
        const char* what;
        int lastKilledPlayer;
        float killedEnemyTime;  ///< Seconds before now, or 0 for no kill since the state was cleared.
        BotNodeRoutine next;
    };
    const Case cases[] = {
        {"the bot's own kill", kEnemySlot, 1.6f, BotNodeStand},
        {"someone else's kill of the bot's last victim", 5, 1.6f, BotNodeSeekLongTermGoal},
        // Client 0 is a player, not "nobody": a bot that has killed no one yet did not kill it.
        {"no kill yet", kEnemySlot, 0, BotNodeSeekLongTermGoal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BotState& bot = world.bot;
        bot.aiNode = BotNodeBattleFight;
        bot.enemyDeathTime = floatTime - kLongDead;
        bot.ltgTime = floatTime + 10;
        bot.lastKilledPlayer = c.lastKilledPlayer;
        bot.killedEnemyTime = c.killedEnemyTime ? floatTime - c.killedEnemyTime : 0;

        EXPECT_FALSE(BotNodeBattleFight(bot));
        EXPECT_EQ(bot.aiNode, c.next);
        EXPECT_EQ(bot.enemyDeathTime, 0);
        if (c.next == BotNodeStand) {
            EXPECT_FLOAT_EQ(bot.standTime, floatTime + BotChatDelay(bot));
        } else {
            EXPECT_EQ(bot.ltgTime, 0);
        }
    }
}

}  // namespace

TEST(SeekNearbyGoalNode, ANearbyGoalThatIsGoneIsPoppedAndTheNextLookFollowsSoon) {
    BotWorld world;
    static int pops;
    pops = 0;
    world.engine.imports.BotGoalPop = [](int) { ++pops; };
    BotState& bot = world.bot;
    bot.aiNode = BotNodeSeekNearbyGoal;
    bot.nbgTime = floatTime + 10;
    bot.ltgType = kLtgDefendKeyArea;

    EXPECT_FALSE(BotNodeSeekNearbyGoal(bot));
    EXPECT_EQ(pops, 1);
    EXPECT_EQ(bot.aiNode, BotNodeSeekLongTermGoal);
    EXPECT_FLOAT_EQ(bot.checkTime, floatTime + 0.05f);
    // Entering a node other than respawn ends an order's long-term goal.
    EXPECT_EQ(bot.ltgType, kLtgNone);
}

TEST(BattleRetreatNode, WithNoWayOutTheBotFightsAndDoesNotRetreatUntilTheFightIsEnteredAgain) {
    BotWorld world;
    world.AddPlayer(1, {300, 0, 0});
    // The library has no item to roam for.
    GameImportTable& imports = world.engine.imports;
    imports.BotGoalPop = [](int) {};
    imports.BotPickLongTermItem = [](int, const Vec3&, const int*, int) { return 0; };
    imports.BotAvoidGoalsReset = [](int) {};
    imports.BotAvoidReachReset = [](int) {};
    imports.BotAvoidReachResetLast = [](int) {};
    BotState& bot = world.bot;
    bot.enemy = 1;
    bot.enemyVisibleTime = floatTime;
    bot.aiNode = BotNodeBattleRetreat;

    EXPECT_FALSE(BotNodeBattleRetreat(bot));
    EXPECT_EQ(bot.aiNode, BotNodeBattleFight);
    EXPECT_TRUE(bot.flags & kBotNoRetreat);

    BotEnterBattleFight(bot, "test");
    EXPECT_FALSE(bot.flags & kBotNoRetreat);
}

TEST(InstaGibNode, HuntsThePlayerItCanReachHoweverFarAway) {
    BotWorld world;
    world.engine.Set("g_instaGib", "1");
    constexpr Vec3 kFarAway = {20000, 0, 0};
    world.AddPlayer(1, kFarAway);
    static GoalRecord pushed;
    pushed = {};
    GameImportTable& imports = world.engine.imports;
    imports.BotGoalStackClear = [](int) {};
    imports.BotGoalPush = [](int, const GoalRecord& goal) { pushed = goal; };
    imports.BotMoveStateInit = [](int, const BotMoveInit&) {};
    imports.BotMoveTowardGoal = [](BotMoveResult& result, int, const GoalRecord*, int) { result = {}; };
    imports.BotMoveViewTarget = [](int, const GoalRecord*, int, float, Vec3&) { return 0; };
    BotState& bot = world.bot;
    bot.aiNode = BotNodeInstaGib;
    // The way ahead was looked at just now.
    bot.predictObstaclesGoalArea = 1;
    bot.predictObstaclesTime = floatTime;

    BotNodeInstaGib(bot);
    EXPECT_EQ(pushed.entity, 1);
    EXPECT_EQ(pushed.origin, kFarAway);
}

TEST(NodeLifeChecks, AFightingBotThatWatchesSitsOutOrDiesLeavesAtOnceForThatNode) {
    struct Case {
        PlayerMoveType moveType;
        BotNodeRoutine next;
    };
    const Case cases[] = {
        {kPlayerSpectator, BotNodeObserver},
        {kPlayerIntermission, BotNodeIntermission},
        {kPlayerDead, BotNodeRespawn},
    };
    for (const Case& c : cases) {
        BotWorld world;
        GameImportTable& imports = world.engine.imports;
        imports.BotMoveStateReset = [](int) {};
        imports.BotGoalStateReset = [](int) {};
        imports.BotWeaponStateReset = []() {};
        imports.BotAvoidGoalsReset = [](int) {};
        imports.BotAvoidReachReset = [](int) {};
        BotState& bot = world.bot;
        SCOPED_TRACE(c.moveType);
        bot.curPs.pm_type = c.moveType;
        bot.enemy = 1;
        bot.aiNode = BotNodeBattleFight;

        // The switch is not the think's work: the new node runs next in the same think.
        EXPECT_FALSE(BotNodeBattleFight(bot));
        EXPECT_EQ(bot.aiNode, c.next);
    }
}

TEST(SeekLongTermGoalNode, TheBotGesturesOnlyJustAfterAKillOfItsOwn) {
    constexpr float kNoKill = -1;
    struct Case {
        const char* what;
        float now;        ///< Level time in seconds; a level starts at 0.
        float killedAgo;  ///< Seconds, or kNoKill for none since the state was cleared.
        bool gestures;
    };
    const Case cases[] = {
        {"a second after a kill", 100, 1, true},
        {"long after a kill", 100, 5, false},
        // A kill time of 0 is "no kill", not a kill at the start of the level.
        {"no kill yet, early in the level", 1, kNoKill, false},
    };
    static int gestures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BotWorld world;
        gestures = 0;
        GameImportTable& imports = world.engine.imports;
        imports.BotInputGesture = [](int) { ++gestures; };
        // The library has no item to roam for, so the node ends once it has looked for a goal.
        imports.BotGoalPop = [](int) {};
        imports.BotPickLongTermItem = [](int, const Vec3&, const int*, int) { return 0; };
        imports.BotAvoidGoalsReset = [](int) {};
        imports.BotAvoidReachReset = [](int) {};
        floatTime = c.now;
        BotState& bot = world.bot;
        bot.aiNode = BotNodeSeekLongTermGoal;
        bot.ltgTime = floatTime + 30;
        // More than any draw, so that the gesture's chance is certain.
        bot.thinkTime = 2;
        bot.killedEnemyTime = c.killedAgo == kNoKill ? 0 : floatTime - c.killedAgo;

        BotNodeSeekLongTermGoal(bot);
        EXPECT_EQ(gestures > 0, c.gestures);
    }
}
