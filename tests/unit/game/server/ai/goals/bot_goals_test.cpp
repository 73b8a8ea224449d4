/*
 * Puts one bot into a BotWorld, asks for a decision and checks what it left behind: fields of the
 * bot's state, or the attacks, uses, action bits and commands that the world's imports recorded.
 * The decisions run from fighting and camping through aim and visibility to team tasks, orders and
 * waypoints. Game time `floatTime` and the goals of flags and obelisks are globals: a new BotWorld
 * sets the time back to 100, and the tests that need the goals put them in after SetGameType.
 */
#include <gtest/gtest.h>

#include "abi/game/weapons.h"
#include "base/math/angles.h"
#include "base/math/random.h"
#include "base/text/format.h"
#include "game/server/ai/combat/combat_kit.h"
#include "game/server/ai/goals/goal_kit.h"
#include "game/server/level/level.h"
#include "tests/unit/game/server/ai/goals/bot_world.h"

namespace {

struct ReadinessCase {
    const char* what;
    std::vector<std::pair<int, int>> inventory;
    int readiness;
};

class ReadinessTest : public testing::TestWithParam<ReadinessCase> {};

TEST_P(ReadinessTest, FollowsHealthAndTheBestArmedWeapon) {
    BotWorld world;
    for (const auto& [slot, count] : GetParam().inventory) world.bot.inventory[slot] = count;
    EXPECT_EQ(BotFightReadiness(world.bot), GetParam().readiness) << GetParam().what;
}

// The counts sit close to limits: 8 rounds of VOZ ammo give 100 and 7 give 0, and 70 health is
// enough with 40 armor but not without. Quad counts before health, since that case lists no health
// and still gets 70. The last case is the railgun case with slot 201 added, which alone turns 95
// into 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadinessTest,
    testing::Values(ReadinessCase{"weak", {{kInvHealth, 59}, {kInvVoz, 1}, {kInvVozAmmo, 20}}, 0},
                    ReadinessCase{"unarmored", {{kInvHealth, 70}, {kInvVoz, 1}, {kInvVozAmmo, 20}}, 0},
                    ReadinessCase{"armored", {{kInvHealth, 70}, {kInvArmor, 40}, {kInvVoz, 1}, {kInvVozAmmo, 8}}, 100},
                    ReadinessCase{"short of VOZ ammo", {{kInvHealth, 100}, {kInvVoz, 1}, {kInvVozAmmo, 7}}, 0},
                    ReadinessCase{"railgun", {{kInvHealth, 100}, {kInvRailgun, 1}, {kInvSlugs, 6}}, 95},
                    ReadinessCase{"shotgun", {{kInvHealth, 100}, {kInvShotgun, 1}, {kInvShells, 11}}, 50},
                    ReadinessCase{"quad", {{kInvQuad, 1}}, 70},
                    ReadinessCase{
                        "enemy far above", {{kInvHealth, 100}, {kInvRailgun, 1}, {kInvSlugs, 6}, {201, 201}}, 0}));

// A higher number is a greater need. Only health and the weapon in hand are set, so the railgun
// gives 0 although the test puts no slugs in the inventory.
TEST(BotSupplies, NeedsFollowTheWeaponAndHealth) {
    BotWorld world;
    world.bot.inventory[kInvHealth] = 100;
    world.bot.weaponNum = kWeaponGauntlet;
    EXPECT_EQ(BotNeedsSupplies(world.bot), 100);
    world.bot.weaponNum = kWeaponMachineGun;
    EXPECT_EQ(BotNeedsSupplies(world.bot), 90);
    world.bot.weaponNum = kWeaponRailgun;
    EXPECT_EQ(BotNeedsSupplies(world.bot), 0);
    world.bot.inventory[kInvHealth] = 50;
    EXPECT_EQ(BotNeedsSupplies(world.bot), 80);
    world.bot.inventory[kInvHealth] = 39;
    EXPECT_EQ(BotNeedsSupplies(world.bot), 100);
}

TEST(BotViewCone, AnglesAndConesMatchTheirDefinitions) {
    EXPECT_EQ(VectorToAngles({0, 0, 5}), (Vec3{-90, 0, 0}));
    // Straight down is -270 and not 90: the same direction, one full turn lower.
    EXPECT_EQ(VectorToAngles({0, 0, -5}), (Vec3{-270, 0, 0}));
    EXPECT_NEAR(VectorToAngles({0, -1, 0}).y, 270, 1e-3);
    // The two yaws are 20 degrees apart across zero. Half of 41 is 20.5 and takes that in; half of
    // 39 is 19.5 and does not.
    EXPECT_TRUE(InViewCone({0, 350, 0}, 41, {0, 10, 0}));
    EXPECT_FALSE(InViewCone({0, 350, 0}, 39, {0, 10, 0}));
    EXPECT_TRUE(InViewCone({0, 0, 0}, 360, {80, 180, 0}));
}

// A bot with the means to camp, and one spot to do it at. The camper trait is left to each test,
// as a trait not set reads as the lowest value allowed. Ten slugs are the least that will do: nine
// are refused below.
class BotCampingTest : public testing::Test {
protected:
    void SetUp() override {
        world.SetGameType(kGameFreeForAll);
        world.bot.inventory[kInvHealth] = 100;
        world.bot.inventory[kInvRailgun] = 1;
        world.bot.inventory[kInvSlugs] = 10;
        GoalRecord spot{};
        spot.area = 7;
        spot.origin = {100, 0, 0};
        world.campSpots.push_back(spot);
    }

    BotWorld world;
};

TEST_F(BotCampingTest, ADevotedCamperCampsForGood) {
    world.traits[kTraitCamper] = 1;
    ASSERT_TRUE(BotConsiderCamping(world.bot));
    EXPECT_EQ(world.bot.ltgType, kLtgCamp);
    EXPECT_EQ(world.bot.teamGoal.area, 7);
    EXPECT_FLOAT_EQ(world.bot.teamGoalTime, floatTime + 99999);
    EXPECT_EQ(world.bot.decisionMaker, world.bot.client);
    // Decided just now: not again for a minute.
    EXPECT_FALSE(BotConsiderCamping(world.bot));
}

// Each step spoils one condition and the next puts it right again, so that no refusal has two of
// these causes: a task already set, too few slugs, too long a way, too little liking for camping.
TEST_F(BotCampingTest, NoCampingWithoutTheMeansOrTheSpot) {
    world.traits[kTraitCamper] = 1;
    world.bot.ltgType = kLtgDefendKeyArea;
    EXPECT_FALSE(BotConsiderCamping(world.bot));
    world.bot.ltgType = kLtgNone;
    world.bot.inventory[kInvSlugs] = 9;
    EXPECT_FALSE(BotConsiderCamping(world.bot));
    world.bot.inventory[kInvSlugs] = 10;
    world.SetTravelTime(151);
    EXPECT_FALSE(BotConsiderCamping(world.bot));
    world.traits[kTraitCamper] = 0.05f;
    world.SetTravelTime(10);
    EXPECT_FALSE(BotConsiderCamping(world.bot));
}

/// Makes client 1, standing `distance` straight ahead, the bot's enemy, and aims at it with the weapon in hand.
void FaceEnemyAhead(BotWorld& world, float distance, int weapon) {
    // The height of 26 is that of the bot's eye above its origin at zero, so the enemy's origin
    // and the aim target are the same point.
    world.AddPlayer(1, {distance, 0, 26});
    world.bot.enemy = 1;
    world.bot.weaponNum = weapon;
    world.bot.aimTarget = world.bot.eye + Vec3{distance, 0, 0};
}

// The enemy stays at 70 units and only the aim target comes nearer, to 50. The wait time is
// cleared in between, so that a pause begun by the first decision cannot hold back the second.
TEST(BotFire, AGauntletBotDoesNotSwingAtSeventyUnits) {
    BotWorld world;
    FaceEnemyAhead(world, 70, kWeaponGauntlet);
    world.weapon.valid = 1;
    BotDecideFire(world.bot);
    EXPECT_EQ(world.attacks, 0);
    world.bot.aimTarget = world.bot.eye + Vec3{50, 0, 0};
    world.bot.fireThrottleWaitTime = 0;
    BotDecideFire(world.bot);
    EXPECT_EQ(world.attacks, 1);
}

// The wall is 50 units ahead on the line of fire, well inside the blast radius of 120. Taking the
// splash type away from the same shot lets it go, so the blast is what held it.
TEST(BotFire, ASplashShotThatWouldBurstCloseIsHeld) {
    BotWorld world;
    world.AddPlayer(1, {400, 300, 26});
    world.engine.world.blocks.push_back({.bounds = {{50, -100, -100}, {60, 100, 100}}});
    world.bot.enemy = 1;
    world.bot.weaponNum = kWeaponRocketLauncher;
    world.bot.aimTarget = world.bot.eye + Vec3{40, 0, 0};
    world.weapon.valid = 1;
    world.weapon.projectileInfo.damagetype = kSplashDamage;
    world.weapon.projectileInfo.radius = 120;
    world.weapon.projectileInfo.damage = 100;
    BotDecideFire(world.bot);
    EXPECT_EQ(world.attacks, 0);
    world.weapon.projectileInfo.damagetype = 0;
    BotDecideFire(world.bot);
    EXPECT_EQ(world.attacks, 1);
}

TEST(BotFire, FullThrottleNeverPauses) {
    BotWorld world;
    FaceEnemyAhead(world, 300, kWeaponRailgun);
    world.weapon.valid = 1;
    world.traits[kTraitFireThrottle] = 1;
    for (int think = 0; think < 20; ++think) {
        floatTime += 0.1f;
        BotDecideFire(world.bot);
    }
    EXPECT_EQ(world.attacks, 20);
}

TEST(BotFire, NoShotWithoutAWeaponTheLibraryKnows) {
    // In its first thinks on a map a bot holds no weapon yet, which the library need not be asked about.
    BotWorld world;
    FaceEnemyAhead(world, 300, kWeaponNone);
    BotDecideFire(world.bot);
    EXPECT_TRUE(world.weaponQueries.empty());

    // A weapon that the library leaves undescribed is not fired with whatever lay in the record.
    world.bot.weaponNum = kWeaponRailgun;
    world.bot.fireThrottleWaitTime = 0;
    BotDecideFire(world.bot);
    EXPECT_EQ(world.weaponQueries, std::vector<int>{kWeaponRailgun});
    EXPECT_EQ(world.attacks, 0);
}

TEST(BotKamikaze, GoesOffAmongThreeVisibleEnemies) {
    BotWorld world;
    world.SetGameType(kGameFreeForAll);
    world.bot.inventory[kInvKamikaze] = 1;
    world.AddPlayer(1, {300, 0, 0});
    world.AddPlayer(2, {0, 300, 0});
    BotUseBattleItems(world.bot);
    EXPECT_EQ(world.uses, 0);
    world.AddPlayer(3, {-300, 0, 0});
    floatTime += 1;
    BotUseBattleItems(world.bot);
    EXPECT_EQ(world.uses, 1);
}

// 40 squared is 1600, a thousandth of that is 1.6, and its inverse, 0.625, is what remains
// visible. The bot's origin at -22 puts the eye at 4, the middle of an enemy whose box runs from
// -24 to 32.
TEST(BotVisibility, FogFadesWithTheSquareOfItsDepth) {
    BotWorld world;
    // Level with the middle of the enemy, which stands 40 units into a bank of fog.
    world.AddPlayer(0, {0, 0, -22});
    world.AddPlayer(1, {200, 0, 0});
    world.engine.world.blocks.push_back({.bounds = {{160, -100, -100}, {400, 100, 100}}, .contents = kContentsFog});
    EXPECT_NEAR(BotVisibility(0, world.bot.eye, {0, 0, 0}, 360, 1), 1 / 1.6f, 0.005f);
}

// In the first two looks the view of 360 degrees leaves only what lies between to lower the
// result. The wall stands in the water in front of the enemy and outweighs the half that the water
// would leave.
TEST(BotVisibility, LiquidHalvesAndWallsHide) {
    BotWorld world;
    world.AddPlayer(1, {200, 0, 0});
    world.engine.world.blocks.push_back({.bounds = {{100, -100, -100}, {400, 100, 100}}, .contents = kContentsWater});
    EXPECT_NEAR(BotVisibility(0, world.bot.eye, {0, 0, 0}, 360, 1), 0.5f, 1e-3);
    world.engine.world.blocks.push_back({.bounds = {{120, -100, -100}, {130, 100, 100}}});
    EXPECT_EQ(BotVisibility(0, world.bot.eye, {0, 0, 0}, 360, 1), 0);
    EXPECT_EQ(BotVisibility(0, world.bot.eye, {0, 180, 0}, 90, 1), 0);
}

class BotCaptureTheFlagTest : public testing::Test {
protected:
    void SetUp() override {
        world.engine.Set("g_gametype", std::to_string(kGameCaptureTheFlag));
        // Adding player 0 again puts the bot on the red team.
        world.AddPlayer(0, kVecZero, kTeamRed);
        world.SetGameType(kGameCaptureTheFlag);
        // The fake finds no item by name, so the flag goals are set by hand, after the map setup
        // that SetGameType runs.
        redFlagGoal = BotPointGoal({0, 0, 0}, 2);
        blueFlagGoal = BotPointGoal({3000, 0, 0}, 3);
        BotState& bot = world.bot;
        bot.inventory[kInvHealth] = 100;
        bot.inventory[kInvRailgun] = 1;
        bot.inventory[kInvSlugs] = 10;
    }

    BotWorld world;
};

// The odds are 40 percent attack, 30 defend and 30 roam: about 1200, 900 and 900 of the 3000
// choices, each within 90. That margin is more than three standard deviations, and the fixed seed
// repeats the same draws.
TEST_F(BotCaptureTheFlagTest, FreeChoicesFollowTheDefaultOdds) {
    BG_SeedRand15(7);
    int counts[3] = {};
    constexpr int kChoices = 3000;
    for (int i = 0; i < kChoices; ++i) {
        BotState& bot = world.bot;
        // Each choice starts free: a task, a roaming time or a recent decision left from the last
        // round could settle this one.
        bot.ltgType = kLtgNone;
        bot.ctfRoamTime = 0;
        bot.ownDecisionTime = 0;
        BotGameTypeGoals(bot, false);
        counts[bot.ltgType == kLtgGetFlag ? 0 : bot.ltgType == kLtgDefendKeyArea ? 1 : 2] += 1;
        if (bot.ltgType == kLtgNone) {
            EXPECT_FLOAT_EQ(bot.ctfRoamTime, floatTime + 60);
        }
    }
    EXPECT_NEAR(counts[0] / double{kChoices}, 0.4, 0.03);
    EXPECT_NEAR(counts[1] / double{kChoices}, 0.3, 0.03);
    EXPECT_NEAR(counts[2] / double{kChoices}, 0.3, 0.03);
}

/// A game type, whether its map has what the bot would attack and the two bases, and the task an attack gives.
struct ObjectiveChoiceCase {
    GameType type;
    bool targetsStand;
    int attackKind;
};

// With targets the odds are those of capture the flag. Without them the shares of attack and
// defence are expected near 0, which leaves roaming.
TEST(BotObjectiveChoices, AttackWithATargetDefendWithBasesRoamOtherwise) {
    constexpr ObjectiveChoiceCase kCases[] = {
        {kGameOneFlag, true, kLtgGetFlag},          {kGameOneFlag, false, kLtgGetFlag},
        {kGameOverload, true, kLtgAttackEnemyBase}, {kGameOverload, false, kLtgAttackEnemyBase},
        {kGameHarvester, true, kLtgHarvest},        {kGameHarvester, false, kLtgHarvest},
    };
    constexpr int kChoices = 3000;
    for (const ObjectiveChoiceCase& test : kCases) {
        BotWorld world;
        world.engine.Set("g_gametype", std::to_string(test.type));
        world.AddPlayer(0, kVecZero, kTeamRed);
        world.SetGameType(test.type);
        const bool obelisks = test.type != kGameOneFlag;
        const GoalRecord red = BotPointGoal({0, 0, 0}, 2), blue = BotPointGoal({3000, 0, 0}, 3);
        // The goals outlive a case, so all five are emptied before this one sets its own.
        redFlagGoal = blueFlagGoal = redObeliskGoal = blueObeliskGoal = neutralFlagGoal = {};
        if (test.targetsStand) {
            (obelisks ? redObeliskGoal : redFlagGoal) = red;
            (obelisks ? blueObeliskGoal : blueFlagGoal) = blue;
            neutralFlagGoal = BotPointGoal({1500, 0, 0}, 4);
        }
        BotState& bot = world.bot;
        bot.inventory[kInvHealth] = 100;
        bot.inventory[kInvRailgun] = 1;
        bot.inventory[kInvSlugs] = 10;

        BG_SeedRand15(7);
        int attacks = 0, defences = 0, roams = 0;
        for (int i = 0; i < kChoices; ++i) {
            bot.ltgType = kLtgNone;
            bot.ctfRoamTime = 0;
            bot.ownDecisionTime = 0;
            BotGameTypeGoals(bot, false);
            attacks += bot.ltgType == test.attackKind;
            defences += bot.ltgType == kLtgDefendKeyArea;
            roams += bot.ltgType == kLtgNone;
        }
        const char* where = test.targetsStand ? "with targets" : "without";
        // A task other than these three would be counted nowhere and leave the sum short of 3000.
        EXPECT_EQ(attacks + defences + roams, kChoices) << test.type << ' ' << where;
        EXPECT_NEAR(attacks / double{kChoices}, test.targetsStand ? 0.4 : 0, 0.03) << test.type << ' ' << where;
        EXPECT_NEAR(defences / double{kChoices}, test.targetsStand ? 0.3 : 0, 0.03) << test.type << ' ' << where;
    }
}

// The red flag's stand is at the origin, so the second AddPlayer moves the bot from 900 to 1100
// units away, and the distance at which it stops holding lies between the two. The blue flag in
// its inventory is what makes it a carrier.
TEST_F(BotCaptureTheFlagTest, ACarrierHoldsNearItsTakenFlagAndRushesHomeFromAfar) {
    BotState& bot = world.bot;
    bot.inventory[kInvBlueFlag] = 1;
    bot.redFlagStatus = kBotFlagTaken;
    bot.blueFlagStatus = kBotFlagTaken;
    bot.ltgType = kLtgDefendKeyArea;
    world.AddPlayer(0, {900, 0, 0}, kTeamRed);
    BotGameTypeGoals(bot, false);
    EXPECT_EQ(bot.ltgType, kLtgDefendKeyArea);
    world.AddPlayer(0, {1100, 0, 0}, kTeamRed);
    BotGameTypeGoals(bot, false);
    EXPECT_EQ(bot.ltgType, kLtgRushBase);
    EXPECT_FLOAT_EQ(bot.teamGoalTime, floatTime + 120);
    EXPECT_EQ(world.voiceChats.back(), "votell -1 ihaveflag");
}

// Five seconds after the order the bot still answers the one who gave it, client 5; after fifteen
// it says nothing. Declining clears the order time, so each round has to set it again.
TEST_F(BotCaptureTheFlagTest, AFreshOrderIsRefusedOutLoudAnOldOneSilently) {
    BotState& bot = world.bot;
    bot.ordered = true;
    bot.decisionMaker = 5;
    bot.orderTime = floatTime - 5;
    BotDeclineOrder(bot);
    ASSERT_EQ(world.actionBits.size(), 1u);
    EXPECT_EQ(world.voiceChats.back(), "vtell 5 no");
    EXPECT_EQ(bot.orderTime, 0);

    bot.orderTime = floatTime - 15;
    BotDeclineOrder(bot);
    EXPECT_EQ(world.actionBits.size(), 1u);

    // A task the bot set itself is given up without refusing anybody.
    bot.decisionMaker = bot.client;
    bot.orderTime = floatTime - 1;
    const size_t voices = world.voiceChats.size();
    BotDeclineOrder(bot);
    EXPECT_EQ(world.actionBits.size(), 1u);
    EXPECT_EQ(world.voiceChats.size(), voices);
    EXPECT_EQ(bot.orderTime, 0);
}

// For a bot of the red team, a red flag at its stand leaves nothing to return, so the remembered
// order is dropped. The defence order comes back with its decision maker, 3, and counts as ordered
// again.
TEST_F(BotCaptureTheFlagTest, ARememberedReturnOrderIsForgottenOnceTheFlagIsHome) {
    BotState& bot = world.bot;
    bot.lastGoalLtgType = kLtgReturnFlag;
    bot.redFlagStatus = kBotFlagAtStand;
    EXPECT_FALSE(BotRestoreLastOrder(bot));
    EXPECT_EQ(bot.lastGoalLtgType, kLtgNone);

    bot.lastGoalLtgType = kLtgDefendKeyArea;
    bot.lastGoalDecisionMaker = 3;
    EXPECT_TRUE(BotRestoreLastOrder(bot));
    EXPECT_EQ(bot.ltgType, kLtgDefendKeyArea);
    EXPECT_EQ(bot.decisionMaker, 3);
    EXPECT_TRUE(bot.ordered);
}

// 12.7 plus 5 seconds is 17.7, of which 17 is kept. What leads there is a teammate near by with
// the blue flag, whom the bot decides to accompany.
TEST(BotOwnDecision, IsKeptInWholeSeconds) {
    BotWorld world;
    world.AddPlayer(0, kVecZero, kTeamRed);
    world.SetGameType(kGameCaptureTheFlag);
    BotState& bot = world.bot;
    bot.redFlagStatus = kBotFlagAtStand;
    bot.blueFlagStatus = kBotFlagTaken;
    world.AddPlayer(1, {100, 0, 0}, kTeamRed).details.powerups = PowerupBit(kPowerupBlueFlag);
    floatTime = 12.7f;
    BotGameTypeGoals(bot, false);
    EXPECT_EQ(bot.ltgType, kLtgAccompany);
    EXPECT_EQ(bot.ownDecisionTime, 17);
}

// Release gives the whole list back to the pool, which is why a further waypoint can be made at
// the end. The search by name ignores case.
TEST(BotWaypoints, ThePoolHoldsOneHundredAndTwentyEight) {
    BotWorld world;
    world.SetGameType(kGameFreeForAll);
    Waypoint* list = nullptr;
    for (int i = 0; i < 128; ++i) {
        Waypoint* const point = BotCreateWayPoint(B_FormatTemp("point%d", i), kVecZero, 1);
        ASSERT_NE(point, nullptr);
        point->next = list;
        list = point;
    }
    EXPECT_EQ(BotCreateWayPoint("one too many", kVecZero, 1), nullptr);
    EXPECT_TRUE(world.engine.Printed("BotCreateWayPoint: Out of waypoints\n"));
    EXPECT_STREQ(BotWaypointByName(list, "POINT7")->name, "point7");
    BotReleaseWaypoints(list);
    EXPECT_NE(BotCreateWayPoint("again", kVecZero, 1), nullptr);
}

}  // namespace

namespace {

// With no time between updates and no way covered, a speed worked out as distance by time would be
// 0 / 0, not a number, and would spread into the aim. The yaw expected is that of (300, 40), about
// 7.6 degrees, give or take one.
TEST(BotAim, AnEnemySeenOnceStillGivesAFiniteAim) {
    BotWorld world;
    world.AddPlayer(1, {300, 40, 0}).updateInterval = 0;
    world.bot.enemy = 1;
    world.bot.weaponNum = kWeaponRocketLauncher;
    world.weapon.valid = 1;
    world.weapon.speed = 900;
    world.traits[kTraitAimSkill] = 0.5f;
    world.traits[kTraitRocketLauncherSkill] = 0.5f;
    world.traits[kTraitRocketLauncherAccuracy] = 1;
    BotAimEnemy(world.bot);
    EXPECT_TRUE(IsFinite(world.bot.idealViewAngles));
    EXPECT_TRUE(IsFinite(world.bot.aimTarget));
    EXPECT_NEAR(world.bot.idealViewAngles[kYaw], B_VecToYaw(Vec3{300, 40, 0}), 1);
}

// The enemy came into sight this very moment and the reaction time is a whole second. With general
// skill 1 the bot waits; with 0.5 it aims at once, though its rocket skill is 1.
TEST(BotAim, OnlyAGenerallySkilledMarksmanWaitsBeforeAiming) {
    struct Case {
        float generalSkill;
        float rocketSkill;
        bool aims;
    };
    for (const Case& c : {Case{1, 0.5f, false}, Case{0.5f, 1, true}}) {
        BotWorld world;
        world.AddPlayer(1, {300, 40, 0});
        world.bot.enemy = 1;
        world.bot.enemySightTime = floatTime;
        world.bot.weaponNum = kWeaponRocketLauncher;
        world.weapon.valid = 1;
        world.weapon.speed = 900;
        world.traits[kTraitReactionTime] = 1;
        world.traits[kTraitAimSkill] = c.generalSkill;
        world.traits[kTraitRocketLauncherSkill] = c.rocketSkill;
        world.traits[kTraitRocketLauncherAccuracy] = 1;
        // A recognizable view: if it is still there afterward, the bot has not aimed.
        const Vec3 untouched = {1, 2, 3};
        world.bot.idealViewAngles = untouched;
        BotAimEnemy(world.bot);
        EXPECT_EQ(world.bot.idealViewAngles != untouched, c.aims) << "general skill " << c.generalSkill;
    }
}

}  // namespace
