/*
 * Checks how the deflection of a stick becomes a movement value or a view step: the deadzone
 * silences small deflections, and the rest is scaled, rounded and held within a limit.
 */
#include <gtest/gtest.h>

#include "engine/platform/input/joystick.h"

namespace {

TEST(Joystick, MovesByTheDeflectionOutsideTheDeadzone) {
    struct Case {
        float deflection, deadzone, scale;
        int move;
    };
    // The deadzone silences but is not subtracted: -0.6 * 127 = -76.2 gives -76 although the
    // deadzone is 0.5. A half deflection gives 63.5 and so 64, and 0.3 * 0.02 * 127 = 0.76 still
    // gives 1.
    constexpr Case kCases[] = {
        {1, 0.5f, 1, 127},     {0.5f, 0.5f, 1, 0},  // the deadzone includes its edge
        {0.5f, 0, 1, 64},      {-0.5f, 0, 1, -64},  // halves round away from zero
        {-0.6f, 0.5f, 1, -76}, {1, 0, 2, 127},      // never beyond a full move
        {-1, 0, 1000, -127},   {0.3f, 0, 0.02f, 1},
    };
    for (const auto& [deflection, deadzone, scale, move] : kCases) {
        EXPECT_EQ(IN_JoyMoveAxis(deflection, deadzone, scale), move) << deflection << " " << deadzone << " " << scale;
    }
}

TEST(Joystick, TurnsByTheSensitivityRaisedToTheAcceleration) {
    struct Case {
        float deflection, deadzone, sensitivity, acceleration;
        bool invert;
        int step;
    };
    // The product of deflection and sensitivity is raised, not the sensitivity alone: 0.02 * 20 =
    // 0.4, squared 0.16, rounds to 0. The sign is kept through the power, 40000 stops at 32767,
    // and an acceleration of -1 counts as 0, so that 10 to the power of 0 gives 1.
    constexpr Case kCases[] = {
        {1, 0.15f, 20, 1, false, 20},    {1, 0.15f, 20, 2, false, 400},
        {-1, 0.15f, 20, 2, false, -400}, {-1, 0.15f, 15, 1, true, 15},
        {0.1f, 0.15f, 20, 1, false, 0},  {0.02f, 0, 20, 2, false, 0},  // nothing left after rounding
        {1, 0, 200, 2, false, 32767},    {0.5f, 0, 20, -1, false, 1},  // no acceleration below zero
    };
    for (const auto& [deflection, deadzone, sensitivity, acceleration, invert, step] : kCases) {
        EXPECT_EQ(IN_JoyViewAxis(deflection, deadzone, sensitivity, acceleration, invert), step)
            << deflection << " " << sensitivity << " " << acceleration;
    }
}

}  // namespace
