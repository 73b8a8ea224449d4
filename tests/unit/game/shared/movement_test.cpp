/*
 * Runs the shared movement code over small box worlds and compares speeds, positions, timers and
 * events with values worked out by hand. A test sets the player, keys and settings, calls Step or
 * RunFor, and then reads the player, the move and the recorded events. Loops over cases keep using
 * one player, so each pass first restores the state its result depends on. Gravity of 800 takes 8
 * from the vertical speed in a step of 10 ms, which is why that number appears in many expected
 * speeds.
 */
#include <bit>
#include <random>

#include "game/shared/animation.h"
#include "game/shared/movement/move_step.h"
#include "tests/unit/game/shared/movement_fixture.h"

using testing::Contains;
using testing::Each;
using testing::ElementsAre;
using testing::IsEmpty;

TEST_F(Movement, GroundAccelerationFightsFriction) {
    keys.forwardmove = kFullMove;
    Step();
    EXPECT_NEAR(player.velocity.x, 32, 0.001);  // 0.01 * 320 * 10
    Step();
    // Friction works on at least the stop speed of 100, so at 32 it still takes 6: 32 - 6 + 32 =
    // 58.
    EXPECT_NEAR(player.velocity.x, 58, 0.001);  // less 100 * 0.01 * 6, plus 32
    RunFor(1000);
    // At full speed friction takes 19.2 and acceleration gives back only what is missing up to
    // 320, so the speed settles there.
    EXPECT_NEAR(player.velocity.x, 320, 0.001);
    EXPECT_EQ(player.origin.z, kStandingZ);

    keys.forwardmove = 0;
    Step();
    EXPECT_NEAR(player.velocity.x, 320 * 0.94, 0.001);
}

TEST_F(Movement, TwoKeysAreNoFasterAndCrouchingIsSlower) {
    keys.forwardmove = keys.rightmove = kFullMove;
    RunFor(1000);
    EXPECT_NEAR(move.horizontalSpeed, 320, 0.01);
    keys.upmove = -kFullMove;
    RunFor(2000);
    // Crouching leaves a quarter of the run speed of 320.
    EXPECT_NEAR(move.horizontalSpeed, 80, 0.01);
    EXPECT_EQ(move.boxMaxs.z, 16);
}

// No key is held, so only the ceiling keeps the player down. The crouched box reaches about 24 +
// 16 = 40 above the floor and fits below the block at 48. Once the block is gone, the next step
// stands the player up.
TEST_F(Movement, StaysCrouchedUnderALowCeiling) {
    world.blocks.push_back({.bounds = {{-64, -64, 48}, {64, 64, 64}}});
    player.pm_flags = kMoveCrouched;
    Step();
    EXPECT_EQ(player.viewheight, 12);
    world.blocks.pop_back();
    Step();
    EXPECT_EQ(player.viewheight, 26);
}

// The push falls in a straight line from 0.55 at 320 to nothing at 640, so 480 gets half of it.
// Above 640 it stays at zero and does not turn into a brake. Ordinary air acceleration adds
// nothing here, since the player already moves at 320 or more along the wished direction.
TEST_F(Movement, BunnyHopPushFadesOutAtTwiceTheRunSpeed) {
    keys.forwardmove = kFullMove;
    for (auto [speed, push] : {std::pair{320.0f, 0.55f}, {480.0f, 0.275f}, {640.0f, 0.0f}, {700.0f, 0.0f}}) {
        PutInAir(500, {speed, 0, 0});
        Step();
        EXPECT_NEAR(player.velocity.x, speed + push, 0.001) << speed;
    }
}

// The player looks along x, so the right key pushes toward negative y. The last two cases hold the
// back key against the motion: the first preset brakes with the usual 3.2, the other with 8.
TEST_F(Movement, AirAccelerationByPreset) {
    const struct {
        int flags;
        int8_t forward, right;
        float x, y;
    } cases[] = {
        {0, 0, kFullMove, 300, -3.2f},                 // 0.01 * 320 * 1
        {kMoveAirControl, 0, kFullMove, 300, -24.5f},  // 0.01 * 35 * 70
        {0, -kFullMove, 0, 296.8f, 0},
        {kMoveAirControl, -kFullMove, 0, 292, 0},  // 0.01 * 320 * 2.5
    };
    for (const auto& test : cases) {
        player.pm_flags = test.flags;
        keys.forwardmove = test.forward;
        keys.rightmove = test.right;
        PutInAir(500, {300, 0, 0});
        Step();
        EXPECT_NEAR(player.velocity.x, test.x, 0.001);
        EXPECT_NEAR(player.velocity.y, test.y, 0.001);
    }
}

TEST_F(Movement, AirControlTurnsWithoutChangingTheSpeed) {
    player.pm_flags = kMoveAirControl;
    keys.forwardmove = kFullMove;
    PutInAir(500, {600, 800, 0});
    Step();
    // The turn is 150 * 0.6^2 * 0.01 * 32 = 17.28 toward x.
    EXPECT_NEAR(player.velocity.x / player.velocity.y, 617.28 / 800, 1e-5);
    EXPECT_NEAR(move.horizontalSpeed, 1000, 0.01);
}

// A jump of speed v under a gravity of 800 rises v * v / 1600 and lands after v / 400 s; the steps of 10 ms sample
// the apex within 400 * 0.005^2 = 0.01 and end the flight in the first step whose end would be below the floor.
TEST_F(Movement, JumpSpeedApexAndAirTimeByPreset) {
    // Without air control the bonus shrinks steadily to nothing at 500 ms. With it, the bonus of
    // 110 is whole at 200 ms and fades over 300 ms counted from 300. That fade alone would still
    // leave about 37 at 500 ms, so the case there also proves that the chain has ended by then.
    const struct {
        int flags, sinceLast;
        float speed, apex;
        int airMsec;
    } cases[] = {
        {0, 500, 275, 47.2656f, 690},                      // no chain
        {0, 250, 330, 68.0625f, 830},                      // 275 * (1 + 0.4 * 250 / 500)
        {kMoveAirControl, 500, 275, 47.2656f, 690},        // no chain
        {kMoveAirControl, 200, 385, 92.6406f, 970},        // 275 + 110
        {kMoveAirControl, 350, 366.6667f, 84.0278f, 920},  // 275 + 110 * (1 - 50 / 300)
        {kMoveAirControl, 400, 348.3333f, 75.8351f, 880},  // 275 + 110 * (1 - 100 / 300)
    };
    for (const auto& test : cases) {
        player.origin.z = kStandingZ;
        player.groundEntityNum = kEntityWorld;
        player.pm_flags = test.flags;
        // The step runs at commandTime + kTick, so this makes the time since the last jump exactly
        // sinceLast when the jump happens.
        player.jumpTime = player.commandTime + kTick - test.sinceLast;
        const int start = player.commandTime;
        keys.upmove = kFullMove;
        Step();
        EXPECT_NEAR(player.velocity.z, test.speed - 8, 0.001) << test.sinceLast;

        keys.upmove = 0;
        float apex = 0;
        // The limit of 2000 ms ends the loop even if the player never lands; the longest expected
        // flight is 970 ms.
        while (player.groundEntityNum == kEntityNone && player.commandTime - start < 2000) {
            Step();
            apex = std::max(apex, player.origin.z - kStandingZ);
        }
        EXPECT_NEAR(apex, test.apex, 0.011) << test.sinceLast;
        EXPECT_EQ(player.commandTime - start, test.airMsec) << test.sinceLast;
    }
}

TEST_F(Movement, JumpHeightDoesNotDependOnTheFrameRate) {
    // The apex comes 275 / 800 s = 343.75 ms after the jump. 344 is a multiple of all three ticks
    // (86, 43 and 8 steps), so each run stops at the same time, right at the apex.
    for (int tick : {4, 8, 43}) {
        PutInAir(0);
        player.jumpTime = 0;
        keys.upmove = kFullMove;
        RunFor(344, tick);
        EXPECT_NEAR(player.origin.z - kStandingZ, 275.0 * 275 / 1600, 0.01) << tick;
    }
}

TEST_F(Movement, RampJumpAddsTheClimb) {
    // A slope of 3 in 4, climbed at 200 upward.
    world.blocks = {{.bounds = Bounds::Around(kVecZero, 4000), .slopeNormal = {-0.6f, 0, 0.8f}}};
    settings.rampJump = true;
    keys.upmove = kFullMove;
    for (auto [limit, speed] : {std::pair{700.0f, 475.0f}, {400.0f, 400.0f}}) {
        settings.jumpVelocityMax = limit;
        // The slope rises 0.75 for each unit along x and meets the box at its front edge, 15 ahead
        // of the middle. The feet are therefore 15 * 0.75 above the surface under the origin, plus
        // a small gap of 0.2.
        player.origin = {0, 0, 24 + 15 * 0.75f + 0.2f};
        // Moves along the slope, since 200 / 0.75 forward climbs 200. The jump gives 275 + 200 =
        // 475, and the second limit cuts that to 400.
        player.velocity = {200 / 0.75f, 0, 200};
        player.jumpTime = 0;
        Step();
        EXPECT_NEAR(player.velocity.z, speed - 8, 0.01);
    }
}

TEST_F(Movement, HeldKeyJumpsAgainOnlyWithAutoHop) {
    keys.upmove = kFullMove;
    RunFor(1500);
    EXPECT_THAT(Intervals(EV_JUMP), ElementsAre(690, 690));  // 2 * 275 / 800 s, in whole steps

    // The key has stayed down since the first half, so without auto hop there is no new press to
    // jump on.
    player.pm_flags |= kMoveNoAutoHop;
    events.clear();
    RunFor(2000);
    EXPECT_THAT(events, testing::Not(Contains(EV_JUMP)));
}

TEST_F(Movement, DoubleJumpNeedsAFreshPressAndWorksOnce) {
    player.pm_flags = kMoveDoubleJump;
    // The key goes down at 0, 300 and 500 ms. The press at 300 makes the second jump, while the
    // one at 500 comes in the air after the double jump is spent.
    for (int8_t upmove : {127, 127, 0, 127, 0, 127}) {
        keys.upmove = upmove;
        RunFor(100);
    }
    EXPECT_THAT(Intervals(EV_JUMP), ElementsAre(300));
    keys.upmove = 0;
    RunFor(2000);
    // Landing clears the mark, so the double jump is available again.
    EXPECT_EQ(player.doubleJumped, 0);
}

TEST_F(Movement, ClimbsAStepOf20ButNotOf23) {
    keys.forwardmove = kFullMove;
    world.blocks.push_back({.bounds = {{100, -64, 0}, {300, 64, 20}}});
    world.blocks.push_back({.bounds = {{300, -64, 0}, {500, 64, 43}}});
    float reported = 0;
    for (int i = 0; i < 200; ++i) {
        Step();
        // The changes reported by the single steps must add up to the height climbed.
        reported += move.stepChange;
    }
    EXPECT_NEAR(reported, 20, 0.01);
    EXPECT_NEAR(player.origin.z, kStandingZ + 20, 0.01);
    // The second block is 23 higher than the first and starts at 300, so the middle of the box
    // stops 15 before it.
    EXPECT_NEAR(player.origin.x, 285, 0.2);
}

TEST_F(Movement, ClimbsStepsUpToTheStepHeight) {
    const struct {
        float stepHeight, step;
        bool climbs;
    } cases[] = {{22, 22, true}, {22, 23, false}, {18, 18, true}, {18, 19, false}};
    keys.forwardmove = kFullMove;
    for (const auto& test : cases) {
        // Keeps only the floor and drops the block of the case before.
        world.blocks.resize(1);
        world.blocks.push_back({.bounds = {{100, -64, 0}, {500, 64, test.step}}});
        settings.stepHeight = test.stepHeight;
        player.origin = {0, 0, kStandingZ};
        player.velocity = kVecZero;
        // At 320 a second the player covers at most 480, so one who climbed is still on the block,
        // which ends at 500.
        RunFor(1500);
        EXPECT_NEAR(player.origin.z, kStandingZ + (test.climbs ? test.step : 0), 0.001) << test.step;
        // Stopped by the riser: 15 from the box's middle to its side, and the world's gap.
        if (!test.climbs) {
            EXPECT_NEAR(player.origin.x, 100 - 15 - BoxWorld::kGap, 0.001) << test.step;
        }
    }
}

// The feet are at 25 and the block's top at 40, so the rise is 15. The box's side is 1 unit from
// the block and the step moves 3, so they meet within this step. The climb costs 3 percent of the
// 300, and the held key jumps in the same step.
TEST_F(Movement, StepInTheAirCostsSpeedAndAllowsAJump) {
    world.blocks.push_back({.bounds = {{16, -64, 0}, {300, 64, 40}}});
    player.pm_flags = kMoveAirControl;
    player.jumpTime = player.commandTime - 150;
    keys.upmove = kFullMove;
    PutInAir(25, {300, 0, 100});
    Step();
    EXPECT_NEAR(player.velocity.x, 291, 0.01);
    EXPECT_NEAR(player.velocity.z, 275 + 48, 0.01);

    settings.airSteps = false;
    player.origin.x = 0;
    PutInAir(25, {300, 0, 100});
    Step();
    // With air steps off the block acts as a wall, and only the single unit of free space is left
    // to move.
    EXPECT_LT(player.origin.x, 1);
}

TEST_F(Movement, SlidesAlongAWallAndNotesWhatItTouches) {
    world.blocks.push_back({.bounds = {{16, -500, 0}, {32, 500, 900}}, .entityNum = 77});
    PutInAir(500, {300, 400, 0});
    Step();
    // The speed into the wall is turned back by a thousandth and not just removed, so 300 becomes
    // -0.3. The speed along the wall is untouched.
    EXPECT_NEAR(player.velocity.x, -0.3, 0.001);
    EXPECT_NEAR(player.velocity.y, 400, 0.001);
    EXPECT_THAT(std::span(move.touchList), ElementsAre(77));
}

TEST_F(Movement, LandingEventFollowsTheHeightOfTheFall) {
    // The force is 0.16 for each unit fallen.
    for (auto [height, event] : {std::pair{20.0f, EV_FOOTSTEP},
                                 {200.0f, EV_FALL_SHORT},
                                 {270.0f, EV_FALL_MEDIUM},
                                 {380.0f, EV_FALL_MEDIUM},
                                 {395.0f, EV_FALL_FAR}}) {
        events.clear();
        PutInAir(height);
        // Long enough for each height: a fall of 395 takes about a second. The forces are 3.2, 32,
        // 43.2, 60.8 and 63.2, so the last two cases lie on either side of the border between
        // medium and far.
        RunFor(1500);
        EXPECT_THAT(events, ElementsAre(event)) << height;
    }
    // Without gravity the fall has no moment of contact to solve for, and any landing sounds as a step.
    player.gravity = 0;
    events.clear();
    PutInAir(100, {0, 0, -700});
    RunFor(500);
    EXPECT_THAT(events, ElementsAre(EV_FOOTSTEP));
    player.gravity = 800;

    world.blocks[0].surfaceFlags = kSurfaceNoDamage;
    events.clear();
    PutInAir(500);
    // The fall of 500 would give a force of 80, yet this surface raises no event at all.
    RunFor(1500);
    EXPECT_THAT(events, IsEmpty());
}

TEST_F(Movement, CrouchSlideIsStoredInTheAir) {
    player.pm_flags = kMoveCrouchSlide;
    PutInAir(500);
    RunFor(300);
    // Each ms in the air stores 5 ms of slide, so 300 ms give 1500. After 500 ms it would be 2500,
    // but the store is capped at 2000.
    EXPECT_EQ(player.crouchSlideTime, 1500);
    RunFor(200);
    EXPECT_EQ(player.crouchSlideTime, 2000);

    PutInAir(0, {600, 0, 0});
    keys.upmove = -kFullMove;
    Step();
    EXPECT_NEAR(player.velocity.x, 597, 0.001);  // a friction of 0.5
    EXPECT_EQ(player.crouchSlideTime, 1990);
}

TEST_F(Movement, CrouchSlideLastsWhileItsStoreRunsDown) {
    player.pm_flags = kMoveCrouchSlide | kMoveCrouched;
    player.crouchSlideTime = 2000;
    player.velocity = {600, 0, 0};
    keys.upmove = -kFullMove;
    // The store loses 10 in each step before the friction looks at it, so 199 steps slide. Each keeps
    // 1 - 0.01 * 0.5 of the speed and then moves by a hundredth of it: 600 * 0.995^199, and
    // 6 * (0.995 + 0.995^2 + ... + 0.995^199).
    RunFor(1990);
    EXPECT_EQ(player.crouchSlideTime, 10);
    EXPECT_NEAR(player.velocity.x, 221.281, 0.01);
    EXPECT_NEAR(player.origin.x, 753.651, 0.05);
    // This step takes the last 10 from the store before friction is chosen, so it no longer
    // slides.
    Step();
    EXPECT_EQ(player.crouchSlideTime, 0);
    EXPECT_NEAR(player.velocity.x, 221.281 * 0.94, 0.01);  // the walking friction of 6
}

// One step of 10 ms on a floor, without keys.
TEST_F(Movement, GroundFrictionByState) {
    // For the dead, the 20 comes off before the friction; the other order would give 300 * 0.94 -
    // 20 = 262.
    const struct {
        int type, flags, surface;
        float speed, after;
    } cases[] = {
        {kPlayerNormal, 0, 0, 300, 282},                   // 300 - 300 * 0.01 * 6
        {kPlayerNormal, 0, 0, 50, 44},                     // the stop speed: 50 - 100 * 0.01 * 6
        {kPlayerNormal, 0, 0, 0.5f, 0},                    // below 1
        {kPlayerDead, 0, 0, 300, 263.2f},                  // (300 - 20) * 0.94
        {kPlayerFrozen, 0, 0, 300, 295.5f},                // 300 - 18 / 4
        {kPlayerNormal, kMoveHeldByHook, 0, 300, 295.5f},  // the same
        {kPlayerNormal, 0, kSurfaceSlick, 300, 300},
        {kPlayerNormal, kMoveKnockbackTime, 0, 300, 300},
    };
    for (const auto& test : cases) {
        world.blocks[0].surfaceFlags = test.surface;
        player.pm_type = test.type;
        player.pm_flags = test.flags;
        // Longer than the step, so a timed flag does not run out during it.
        player.pm_time = 100;
        player.origin = {0, 0, kStandingZ};
        player.velocity = {test.speed, 0, 0};
        Step();
        EXPECT_NEAR(player.velocity.x, test.after, 0.001) << test.type << " " << test.flags << " " << test.surface;
    }
}

TEST_F(Movement, SecondPresetFrictionIsLowerWhileRunningDiagonally) {
    // Friction takes the direction of the keys from the step before. Then the keys add 0.01 * 320 * 15 = 48 along
    // the diagonal, 33.941 on each axis.
    const struct {
        int32_t keysBefore;
        float x;
    } cases[] = {
        {kDirForwardRight, 283.5f + 33.941f},  // 300 - 300 * 0.01 * 5.5
        {kDirForward, 282 + 33.941f},          // 300 - 300 * 0.01 * 6
    };
    player.pm_flags = kMoveAirControl;
    keys.forwardmove = keys.rightmove = kFullMove;
    for (const auto& test : cases) {
        // Set in each pass because the step before left the diagonal there, which would give both
        // cases the lower friction.
        player.movementDir = test.keysBefore;
        player.velocity = {300, 0, 0};
        Step();
        EXPECT_NEAR(player.velocity.x, test.x, 0.001) << test.keysBefore;
        EXPECT_NEAR(player.velocity.y, -33.941, 0.001);
    }
}

TEST_F(Movement, ClimbsALadderAtTwoThirdsOfTheRunSpeed) {
    // The ladder is half a unit from the side of the box, near enough to climb without a forward
    // key.
    world.blocks.push_back({.bounds = {{15.5f, -64, 0}, {32, 64, 900}}, .surfaceFlags = kSurfaceLadder});
    keys.upmove = kFullMove;
    RunFor(1000);
    // The factor is 0.66 and not an exact two thirds: 320 * 0.66 = 211.2, where two thirds would
    // give 213.33.
    EXPECT_NEAR(player.velocity.z, 211.2, 0.01);
    keys.upmove = 0;
    RunFor(2000);
    EXPECT_NEAR(player.velocity.z, 0, 1);
    // Letting go of the key stops the climb but does not drop the player.
    EXPECT_GT(player.origin.z, 200);
}

TEST_F(Movement, SinksSwimsAndHopsOutOfWater) {
    world.blocks.push_back({.bounds = {{-500, -500, 0}, {100, 500, 400}}, .contents = kContentsWater});
    world.blocks.push_back({.bounds = {{100, -500, 0}, {500, 500, 404}}});
    PutInAir(420);
    RunFor(3000);
    EXPECT_THAT(events, ElementsAre(EV_WATER_TOUCH, EV_WATER_UNDER));
    EXPECT_NEAR(player.velocity.z, -60, 0.6);

    // The front of the box is at 95 and the feet at 366, so the ledge at 100 with its top at 404
    // blocks the way and triggers the hop. The 16 taken from the 350 is twice what gravity takes
    // in one step.
    player.origin = {80, 0, 390};
    keys.forwardmove = kFullMove;
    Step();
    EXPECT_TRUE(player.pm_flags & kMoveWaterJumpTime);
    EXPECT_NEAR(player.velocity.z, 350 - 16, 0.01);
}

// The single step goes from eyes under water to feet above it, so no step ends in between and both
// events must come from this one. The battle suit and death each leave out the second event.
TEST_F(Movement, LeavingTheWaterAtOnceRaisesBothEvents) {
    world.blocks.push_back({.bounds = {{-500, -500, 0}, {500, 500, 100}}, .contents = kContentsWater});
    const struct {
        int type, battleSuit;
        std::vector<int> events;
    } cases[] = {
        {kPlayerNormal, 0, {EV_WATER_LEAVE, EV_WATER_CLEAR}},
        {kPlayerNormal, 1, {EV_WATER_LEAVE}},
        {kPlayerDead, 0, {EV_WATER_LEAVE}},
    };
    for (const auto& test : cases) {
        player.pm_type = test.type;
        player.powerups[kPowerupBattleSuit] = test.battleSuit;
        // Eyes under at 60 + 26; one step of 66 ms rises about 105 and leaves the feet above the surface.
        player.origin = {0, 0, 60};
        player.velocity = {0, 0, 2000};
        player.groundEntityNum = kEntityNone;
        events.clear();
        Step(66);
        EXPECT_EQ(move.liquidLevel, kLiquidDry);
        EXPECT_EQ(events, test.events) << test.type << " " << test.battleSuit;
    }
}

// Halved, the force is 24 and lands in the short range.
TEST_F(Movement, ShallowWaterHalvesTheForceOfALanding) {
    // A fall of 300 gives 48, which is medium on dry ground.
    world.blocks.push_back({.bounds = {{-500, -500, 0}, {500, 500, 10}}, .contents = kContentsWater});
    PutInAir(300);
    RunFor(1500);
    EXPECT_THAT(events, ElementsAre(EV_WATER_TOUCH, EV_FALL_SHORT));
}

// The speed is ten times the remaining distance, capped at 800, so slowing starts 80 short of the
// stand-off. The stand-off itself is 16, as 56 leaves 40.
TEST_F(Movement, HookPullSlowsDownNearThePoint) {
    player.pm_flags = kMoveHookPulling;
    const struct {
        float distance;
        bool onPlayer;
        float speed;
    } cases[] = {
        {500, false, 800},  // full speed
        {56, false, 400},   // 40 short of the point after the stand-off: 800 * 40 * 10 / 800
        {500, true, 200},   // a quarter, pulling at another player
    };
    for (const auto& test : cases) {
        PutInAir(500);
        hookOnPlayer = test.onPlayer;
        // Measured from the current origin, because the steps before have already moved the player
        // along x.
        player.grapplePoint = player.origin + Vec3{test.distance, 0, 0};
        Step();
        EXPECT_NEAR(player.velocity.x, test.speed, 0.01) << test.distance;
    }
}

TEST_F(Movement, FlightThrustsWhileTheUseKeyIsHeldAndBurnsItsFuel) {
    player.stats[kStatHoldable] = BG_ItemIndex(BG_ItemForHoldable(kHoldableFlight));
    player.stats[kStatFlightThrust] = 1250;
    player.stats[kStatFuel] = 100;
    keys.buttons = kButtonUse;
    PutInAir(500);
    RunFor(60);
    // All six steps lose 8 to gravity but only five gain 12 from the thrust, which leaves 12.
    EXPECT_NEAR(player.velocity.z, 5 * 12 - 6 * 8, 0.01);
    EXPECT_NE(player.powerups[kPowerupFlight], 0);
    // By now 160 ms have passed, more than the fuel of 100 lasts, so the flight ends and the item
    // leaves its slot.
    RunFor(100);
    EXPECT_EQ(player.stats[kStatHoldable], 0);
    EXPECT_EQ(player.powerups[kPowerupFlight], 0);
    EXPECT_THAT(events, IsEmpty());

    // From 32001 on the fuel never drains.
    player.stats[kStatHoldable] = BG_ItemIndex(BG_ItemForHoldable(kHoldableFlight));
    player.stats[kStatFuel] = 32001;
    RunFor(200);
    EXPECT_EQ(player.stats[kStatFuel], 32001);
    EXPECT_NE(player.powerups[kPowerupFlight], 0);
}

// The first step starts the timer and the second takes kTick from it, so a gesture that restarted
// would show its full time. A dead player still gets the timer, only without the animation.
TEST_F(Movement, GesturesHoldTheTorsoAndTheFirstButtonWins) {
    const struct {
        int buttons, type;
        int32_t torso, timer;
        std::vector<int> events;
    } cases[] = {
        {kButtonGesture | kButtonGetFlag, kPlayerNormal, kTorsoGesture, 2294 - kTick, {EV_TAUNT}},
        {kButtonAffirmative | kButtonFollowMe, kPlayerNormal, kTorsoFollowMe, 600 - kTick, {}},
        {kButtonNegative, kPlayerNormal, kTorsoNegative, 600 - kTick, {}},
        {kButtonPatrol, kPlayerDead, kTorsoStand, 600 - kTick, {}},  // the dead start no animation
    };
    for (const auto& test : cases) {
        player.pm_type = test.type;
        player.torsoAnim = kTorsoStand;
        player.torsoTimer = 0;
        keys.buttons = test.buttons;
        events.clear();
        Step();
        Step();  // a held button does not restart it
        EXPECT_EQ(AnimationNumber(player.torsoAnim), test.torso) << test.buttons;
        EXPECT_EQ(player.torsoTimer, test.timer) << test.buttons;
        EXPECT_EQ(events, test.events) << test.buttons;
    }
}

TEST_F(Movement, CommandTimesAreBounded) {
    // A command older than the player's time is ignored, so no move is counted.
    Step(-1);
    EXPECT_EQ(player.moveFrameCount, 0);
    PutInAir(5000);
    Step(1500);
    EXPECT_EQ(player.commandTime, 11500);
    // The clock takes over all 1500 ms, but only 1000 ms are simulated: 800 of speed and not 1200.
    // The height of 5000 keeps the floor out of it.
    EXPECT_NEAR(player.velocity.z, -800, 0.01);
}

// Command angles split a full turn into 65536 parts, so 20000 asks for about 110 degrees and is
// held at 87.89, which is 16000 parts. The excess of 4000 is absorbed, so going back by 1000
// lowers the view at once, to 15000 parts or 82.4 degrees, and not only after the excess is
// undone.
TEST_F(Movement, PitchIsHeldAtItsLimit) {
    keys.angles[0] = 20000;
    Step();
    EXPECT_NEAR(player.viewangles.x, 87.89, 0.01);
    keys.angles[0] = 19000;
    Step();
    EXPECT_NEAR(player.viewangles.x, 82.4, 0.01);
}

TEST_F(Movement, FootstepsComeEvery320MsAndNotWhenWalking) {
    keys.forwardmove = kFullMove;
    RunFor(2000);
    EXPECT_THAT(Intervals(EV_FOOTSTEP), testing::AllOf(testing::SizeIs(5), Each(320)));
    events.clear();
    // Replaces the whole command, so the full forward speed from before is gone.
    keys = {.buttons = kButtonWalk, .forwardmove = 64};
    RunFor(2000);
    EXPECT_THAT(events, IsEmpty());
}

// A client predicts from whatever state a server sends; the sanitizers watch this run.
TEST_F(Movement, SurvivesAnyPlayerState) {
    world.blocks.push_back({.bounds = {{-50, -50, 0}, {50, 50, 40}}, .contents = kContentsWater});
    // A fixed seed makes a failing run repeat exactly.
    std::mt19937 random(1);
    const auto scramble = [&]<typename Record>(Record& record) {
        std::array<int32_t, sizeof(Record) / 4> words;
        for (int32_t& word : words) {
            // Purely random words would rarely be small. The mix favours zeros, adds numbers below
            // 64 that can pass for an index or type, and includes both extremes for overflow.
            const int32_t choices[] = {
                0, 0, 1, static_cast<int32_t>(random() % 64), static_cast<int32_t>(random()), INT32_MIN, INT32_MAX};
            word = choices[random() % std::size(choices)];
        }
        record = std::bit_cast<Record>(words);
    };
    for (int i = 0; i < 3000; ++i) {
        scramble(player);
        scramble(keys);
        // Halving keeps the sum of commandTime and 70 in Step from overflowing when the word is
        // INT32_MAX.
        player.commandTime /= 2;
        Step(70);
        entityState entity{};
        // The conversion also has to cope with the state that the move leaves. Nothing is
        // compared; the run passes by getting to its end.
        BG_EntityFromPlayerState(player, entity, true);
    }
}
