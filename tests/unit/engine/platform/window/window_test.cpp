#include <gtest/gtest.h>

#include "engine/platform/window/activity.h"

namespace {

TEST(CrashDisplay, HidesOnlyAFullscreenWindowThatNoRunningClientExplains) {
    struct Case {
        bool windowExists, fullscreen, clientRunning, hides;
    };
    constexpr Case kCases[] = {
        {true, true, false, true},
        // The client goes on after the error and shows it in the window, which must stay visible.
        {true, true, true, false},
        {true, false, false, false},
        {true, false, true, false},
        {false, true, false, false},
        {false, false, false, false},
    };
    for (const auto& [windowExists, fullscreen, clientRunning, hides] : kCases) {
        EXPECT_EQ(WIN_HidesWindowAfterCrash(windowExists, fullscreen, clientRunning), hides)
            << windowExists << fullscreen << clientRunning;
    }
}

}  // namespace
