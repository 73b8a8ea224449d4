#include <gtest/gtest.h>

#include <climits>

#include "engine/platform/input/pointer.h"

namespace {

TEST(Wheel, CountsWholeNotchesAndKeepsTheRest) {
    struct Step {
        int delta;
        int notches;
    };
    // One wheel, turned step by step.
    constexpr Step kSteps[] = {
        {240, 2},
        {-130, -1},  // -10 left over
        {70, 0},
        {60, 1},  // -10 + 130 = 120
        {60, 0},
        {-60, 0},                  // a half notch each way cancels
        {4000 * kWheelNotch, 32},  // no more than 32 at once, and nothing kept of the rest
        {INT_MAX, 32},
        {INT_MAX, 32},  // the sum saturates instead of wrapping
    };
    WheelSteps wheel;
    for (const auto& [delta, notches] : kSteps) EXPECT_EQ(wheel.Add(delta), notches) << delta;
}

}  // namespace
