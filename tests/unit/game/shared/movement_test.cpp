#include <bit>
#include <random>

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
    EXPECT_NEAR(player.velocity.x, 58, 0.001);  // less 100 * 0.01 * 6, plus 32
    RunFor(1000);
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
    EXPECT_NEAR(move.horizontalSpeed, 80, 0.01);
    EXPECT_EQ(move.boxMaxs.z, 16);
}

TEST_F(Movement, StaysCrouchedUnderALowCeiling) {
    world.blocks.push_back({.bounds = {{-64, -64, 48}, {64, 64, 64}}});
    player.pm_flags = kMoveCrouched;
    Step();
    EXPECT_EQ(player.viewheight, 12);
    world.blocks.pop_back();
    Step();
    EXPECT_EQ(player.viewheight, 26);
}

TEST_F(Movement, BunnyHopPushFadesOutAtTwiceTheRunSpeed) {
    keys.forwardmove = kFullMove;
    for (auto [speed, push] : {std::pair{320.0f, 0.55f}, {480.0f, 0.275f}, {640.0f, 0.0f}, {700.0f, 0.0f}}) {
        PutInAir(500, {speed, 0, 0});
        Step();
        EXPECT_NEAR(player.velocity.x, speed + push, 0.001) << speed;
    }
}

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

TEST_F(Movement, JumpSpeeds) {
    const struct {
        int flags, sinceLast;
        float speed;
    } cases[] = {{0, 500, 275}, {0, 250, 330}, {kMoveAirControl, 200, 385}, {kMoveAirControl, 400, 348.333f}};
    keys.upmove = kFullMove;
    for (const auto& test : cases) {
        PutInAir(0);
        player.pm_flags = test.flags;
        player.jumpTime = player.commandTime + kTick - test.sinceLast;
        Step();
        EXPECT_NEAR(player.velocity.z, test.speed - 8, 0.001) << test.sinceLast;
    }
}

TEST_F(Movement, JumpHeightDoesNotDependOnTheFrameRate) {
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
        player.origin = {0, 0, 24 + 15 * 0.75f + 0.2f};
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

    player.pm_flags |= kMoveNoAutoHop;
    events.clear();
    RunFor(2000);
    EXPECT_THAT(events, testing::Not(Contains(EV_JUMP)));
}

TEST_F(Movement, DoubleJumpNeedsAFreshPressAndWorksOnce) {
    player.pm_flags = kMoveDoubleJump;
    for (int8_t upmove : {127, 127, 0, 127, 0, 127}) {
        keys.upmove = upmove;
        RunFor(100);
    }
    EXPECT_THAT(Intervals(EV_JUMP), ElementsAre(300));
    keys.upmove = 0;
    RunFor(2000);
    EXPECT_EQ(player.doubleJumped, 0);
}

TEST_F(Movement, ClimbsAStepOf20ButNotOf23) {
    keys.forwardmove = kFullMove;
    world.blocks.push_back({.bounds = {{100, -64, 0}, {300, 64, 20}}});
    world.blocks.push_back({.bounds = {{300, -64, 0}, {500, 64, 43}}});
    float reported = 0;
    for (int i = 0; i < 200; ++i) {
        Step();
        reported += move.stepChange;
    }
    EXPECT_NEAR(reported, 20, 0.01);
    EXPECT_NEAR(player.origin.z, kStandingZ + 20, 0.01);
    EXPECT_NEAR(player.origin.x, 285, 0.2);
}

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
    EXPECT_LT(player.origin.x, 1);
}

TEST_F(Movement, SlidesAlongAWallAndNotesWhatItTouches) {
    world.blocks.push_back({.bounds = {{16, -500, 0}, {32, 500, 900}}, .entityNum = 77});
    PutInAir(500, {300, 400, 0});
    Step();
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
        RunFor(1500);
        EXPECT_THAT(events, ElementsAre(event)) << height;
    }
    world.blocks[0].surfaceFlags = kSurfaceNoDamage;
    events.clear();
    PutInAir(500);
    RunFor(1500);
    EXPECT_THAT(events, IsEmpty());
}

TEST_F(Movement, CrouchSlideIsStoredInTheAir) {
    player.pm_flags = kMoveCrouchSlide;
    PutInAir(500);
    RunFor(300);
    EXPECT_EQ(player.crouchSlideTime, 1500);
    RunFor(200);
    EXPECT_EQ(player.crouchSlideTime, 2000);

    PutInAir(0, {600, 0, 0});
    keys.upmove = -kFullMove;
    Step();
    EXPECT_NEAR(player.velocity.x, 597, 0.001);  // a friction of 0.5
    EXPECT_EQ(player.crouchSlideTime, 1990);
}

TEST_F(Movement, ClimbsALadderAtTwoThirdsOfTheRunSpeed) {
    world.blocks.push_back({.bounds = {{15.5f, -64, 0}, {32, 64, 900}}, .surfaceFlags = kSurfaceLadder});
    keys.upmove = kFullMove;
    RunFor(1000);
    EXPECT_NEAR(player.velocity.z, 211.2, 0.01);
    keys.upmove = 0;
    RunFor(2000);
    EXPECT_NEAR(player.velocity.z, 0, 1);
    EXPECT_GT(player.origin.z, 200);
}

TEST_F(Movement, SinksSwimsAndHopsOutOfWater) {
    world.blocks.push_back({.bounds = {{-500, -500, 0}, {100, 500, 400}}, .contents = kContentsWater});
    world.blocks.push_back({.bounds = {{100, -500, 0}, {500, 500, 404}}});
    PutInAir(420);
    RunFor(3000);
    EXPECT_THAT(events, ElementsAre(EV_WATER_TOUCH, EV_WATER_UNDER));
    EXPECT_NEAR(player.velocity.z, -60, 0.6);

    player.origin = {80, 0, 390};
    keys.forwardmove = kFullMove;
    Step();
    EXPECT_TRUE(player.pm_flags & kMoveWaterJumpTime);
    EXPECT_NEAR(player.velocity.z, 350 - 16, 0.01);
}

TEST_F(Movement, HookPullSlowsDownNearThePoint) {
    player.pm_flags = kMoveHookPulling;
    for (auto [distance, speed] : {std::pair{500.0f, 800.0f}, {56.0f, 400.0f}}) {
        PutInAir(500);
        player.grapplePoint = player.origin + Vec3{distance, 0, 0};
        Step();
        EXPECT_NEAR(player.velocity.x, speed, 0.01);
    }
}

TEST_F(Movement, FlightThrustsWhileTheUseKeyIsHeldAndBurnsItsFuel) {
    player.stats[kStatHoldable] = BG_ItemIndex(BG_ItemForHoldable(kHoldableFlight));
    player.stats[kStatFlightThrust] = 1250;
    player.stats[kStatFuel] = 100;
    keys.buttons = kButtonUse;
    PutInAir(500);
    RunFor(60);
    EXPECT_NEAR(player.velocity.z, 5 * 12 - 6 * 8, 0.01);
    EXPECT_NE(player.powerups[kPowerupFlight], 0);
    RunFor(100);
    EXPECT_EQ(player.stats[kStatHoldable], 0);
    EXPECT_THAT(events, IsEmpty());
}

TEST_F(Movement, CommandTimesAreBounded) {
    Step(-1);
    EXPECT_EQ(player.moveFrameCount, 0);
    PutInAir(5000);
    Step(1500);
    EXPECT_EQ(player.commandTime, 11500);
    EXPECT_NEAR(player.velocity.z, -800, 0.01);
}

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
    keys = {.buttons = kButtonWalk, .forwardmove = 64};
    RunFor(2000);
    EXPECT_THAT(events, IsEmpty());
}

// A client predicts from whatever state a server sends; the sanitizers watch this run.
TEST_F(Movement, SurvivesAnyPlayerState) {
    world.blocks.push_back({.bounds = {{-50, -50, 0}, {50, 50, 40}}, .contents = kContentsWater});
    std::mt19937 random(1);
    const auto scramble = [&]<typename Record>(Record& record) {
        std::array<int32_t, sizeof(Record) / 4> words;
        for (int32_t& word : words) {
            const int32_t choices[] = {
                0, 0, 1, static_cast<int32_t>(random() % 64), static_cast<int32_t>(random()), INT32_MIN, INT32_MAX};
            word = choices[random() % std::size(choices)];
        }
        record = std::bit_cast<Record>(words);
    };
    for (int i = 0; i < 3000; ++i) {
        scramble(player);
        scramble(keys);
        player.commandTime /= 2;
        Step(70);
        entityState entity{};
        BG_EntityFromPlayerState(player, entity, true);
    }
}
