/*
 * Checks how a bot's wishes become a user command and how its view turns toward a goal.
 * BotBuildUserCommand projects the wanted direction on the view, adds keys and buttons, and sends
 * angles as 16-bit values less the delta angles. It also rewrites the input it is given, so the
 * tests pass a fresh one to each call. BotTurnViewAngles moves the view a step at a time and keeps
 * its speed between steps.
 */
#include "game/server/ai/core/controls.h"

#include <gtest/gtest.h>

#include "base/math/angles.h"

namespace {

constexpr int32_t kNoDelta[3] = {0, 0, 0};

// Leaves the weapon at its default; a test that needs one sets it afterwards.
BotInput Input(Vec3 direction, float speed, Vec3 view, int actions = 0) {
    return {.thinkTime = 0.1f, .direction = direction, .speed = speed, .viewAngles = view, .actionFlags = actions};
}

TEST(BotUserCommand, MovesFollowTheDirectionAgainstTheView) {
    struct Case {
        const char* name;
        Vec3 direction;
        Vec3 view;
        int forward, right, up;
    };
    // Left is +y, so yaw 90 faces it and -y is to the right. An upward direction counts only as
    // far as the view is tilted: nothing when level, and when looking straight up it fills both
    // the forward and the up move.
    const Case cases[] = {
        {"ahead", {1, 0, 0}, {0, 0, 0}, 127, 0, 0},
        {"behind", {-1, 0, 0}, {0, 0, 0}, -127, 0, 0},
        {"to the right", {0, -1, 0}, {0, 0, 0}, 0, 127, 0},
        {"ahead while facing left", {0, 1, 0}, {0, 90, 0}, 127, 0, 0},
        {"upward with a level view", {0, 0, 1}, {0, 0, 0}, 0, 0, 0},
        {"upward looking straight up", {0, 0, 1}, {-90, 0, 0}, 127, 0, 127},
    };
    for (const Case& c : cases) {
        BotInput input = Input(c.direction, kBotFullSpeed, c.view);
        const usercmd command = BotBuildUserCommand(input, kNoDelta, 500);
        EXPECT_EQ(command.forwardmove, c.forward) << c.name;
        EXPECT_EQ(command.rightmove, c.right) << c.name;
        EXPECT_EQ(command.upmove, c.up) << c.name;
        EXPECT_EQ(command.serverTime, 500) << c.name;
    }
}

TEST(BotUserCommand, ActionsBecomeButtonsAndKeys) {
    struct Case {
        int actions;
        int buttons;
        int forward, right, up;
    };
    // Where two keys oppose each other the later one wins outright and they do not cancel: back
    // over forward, crouch over jump. The two numbered flags in the fifth row produce nothing.
    const Case cases[] = {
        {BOTACT_FLAG8, kButtonAttack, 0, 0, 0},
        {BOTACT_TALK | BOTACT_GESTURE, kButtonTalk | kButtonGesture, 0, 0, 0},
        {BOTACT_USE | BOTACT_WALK, kButtonUse | kButtonWalk, 0, 0, 0},
        {BOTACT_AFFIRMATIVE | BOTACT_FOLLOWME, kButtonAffirmative | kButtonFollowMe, 0, 0, 0},
        {BOTACT_FLAG20 | BOTACT_FLAG100, 0, 0, 0, 0},
        {BOTACT_FORWARD | BOTACT_BACK, 0, -127, 0, 0},
        {BOTACT_LEFT, 0, 0, -127, 0},
        {BOTACT_DELAYEDJUMP, 0, 0, 0, 127},
        {BOTACT_JUMP | BOTACT_CROUCH, 0, 0, 0, -127},
    };
    for (const Case& c : cases) {
        // With no speed and no direction, any move in the command comes from the keys.
        BotInput input = Input({}, 0, {}, c.actions);
        const usercmd command = BotBuildUserCommand(input, kNoDelta, 0);
        EXPECT_EQ(command.buttons, c.buttons) << std::hex << c.actions;
        EXPECT_EQ(command.forwardmove, c.forward) << std::hex << c.actions;
        EXPECT_EQ(command.rightmove, c.right) << std::hex << c.actions;
        EXPECT_EQ(command.upmove, c.up) << std::hex << c.actions;
    }
}

TEST(BotUserCommand, DelayedJumpIsRewrittenAndSpeedScaled) {
    BotInput input = Input({1, 0, 0}, 200, {}, BOTACT_DELAYEDJUMP);
    // The command is not looked at here; the test is about what the call leaves behind in the
    // input.
    BotBuildUserCommand(input, kNoDelta, 0);
    EXPECT_EQ(input.actionFlags, BOTACT_JUMP);
    // Half of 400 becomes half of the command's range of 127, which is 63.5.
    EXPECT_FLOAT_EQ(input.speed, 200 * 127.0f / 400);
}

TEST(BotUserCommand, AnglesAreSentWithoutTheDeltaAngles) {
    // Yaw 90 is 16384 in 16-bit units, so this delta cancels it to 0. For the roll, 0 - (-100)
    // gives 100.
    const int32_t delta[3] = {0, 16384, -100};
    BotInput input = Input({}, 0, {0, 90, 0});
    input.weapon = 5;
    const usercmd command = BotBuildUserCommand(input, delta, 0);
    EXPECT_EQ(command.angles[kPitch], 0);
    EXPECT_EQ(command.angles[kYaw], 0);
    EXPECT_EQ(command.angles[kRoll], 100);
    EXPECT_EQ(command.weapon, 5);
    // A difference past half a turn wraps as a 16-bit angle does.
    const int32_t far[3] = {-30000, 0, 0};
    BotInput turned = Input({}, 0, {180, 0, 0});
    // Half a turn is 32768, and taking away -30000 gives 62768, which wraps to -2768.
    EXPECT_EQ(BotBuildUserCommand(turned, far, 0).angles[kPitch], static_cast<int16_t>(32768 + 30000));
}

TEST(BotUserCommand, DeltaAnglesGoOnAndComeOffAgain) {
    const int32_t delta[3] = {1000, -20000, 0};
    const Vec3 view = {10, 350, 0};
    const Vec3 back = BotWithDeltaAngles(BotWithDeltaAngles(view, delta, 1), delta, -1);
    // The round trip cannot return 10 exactly, since angles move in steps of 360 / 65536 degrees.
    // The result is compared with the rounded angle instead.
    EXPECT_NEAR(back.x, B_QuantizeAngle(10), 0.01f);
    EXPECT_NEAR(back.y, B_QuantizeAngle(350), 0.01f);
}

TEST(BotViewTurning, SmoothTurnArrivesWithoutOvershooting) {
    const ViewTurning turning = {.factor = 0.5f, .maxChange = 360, .smooth = true};
    Vec3 view = {0, 10, 0};
    Vec3 speed = {};
    const Vec3 ideal = {0, 350, 0};
    // From 10 to 350 the short way leads through zero and is 20 degrees long, not 340.
    float previous = 20;
    for (int step = 0; step < 40; ++step) {
        BotTurnViewAngles(view, speed, ideal, turning, 0.1f);
        const float left = B_AbsFloat(B_AngleDelta(view[kYaw], ideal[kYaw]));
        // What is left may never grow, which rules out both an overshoot that swings wider and a
        // turn the long way round.
        EXPECT_LE(left, previous);
        previous = left;
    }
    EXPECT_LT(previous, 1.5f);
}

TEST(BotViewTurning, TurnsAreLimitedToTheMaximumChange) {
    // The limit has to hold in both modes, and 170 degrees is far more than one step allows.
    for (const bool smooth : {false, true}) {
        const ViewTurning turning = {.factor = 1, .maxChange = 100, .smooth = smooth};
        Vec3 view = {0, 0, 0};
        Vec3 speed = {};
        // The limit is raised to 240 degrees a second; a tenth of a second allows 24.
        BotTurnViewAngles(view, speed, {0, 170, 0}, turning, 0.1f);
        EXPECT_NEAR(view[kYaw], 24, 0.05f) << smooth;
    }
}

TEST(BotViewTurning, PitchIsKeptBetweenMinusAndPlusHalfATurn) {
    const ViewTurning turning = {.factor = 1, .maxChange = 1800, .smooth = true};
    Vec3 view = {0, 0, 0};
    Vec3 speed = {};
    // A pitch of 350 means the same as -10, and the view must end at the small negative number.
    BotTurnViewAngles(view, speed, {350, 0, 0}, turning, 1);
    EXPECT_NEAR(view[kPitch], -10, 0.05f);
}

}  // namespace
