/*
 * Checks how a window is matched to a monitor, both for a fullscreen mode change and for a plain
 * rectangle. The mode change works in two steps: the monitor is picked from the layout before the
 * change, and its index then selects the rectangle in the layout after it. The nearest-monitor
 * test covers overlaps, ties, gaps and an empty monitor list.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/platform/window/monitor_choice.h"

// Lets gtest print rectangles readably when a comparison fails. It stands outside the unnamed
// namespace because gtest finds it through the namespace of DesktopRect.
static std::ostream& operator<<(std::ostream& out, const DesktopRect& r) {
    return out << r.left << "," << r.top << " to " << r.right << "," << r.bottom;
}

namespace {

// Right and bottom edges are exclusive: column 1920 belongs to the monitor on the right, so the
// two touch without overlapping.
constexpr DesktopRect kPrimary = {0, 0, 1920, 1080};
constexpr DesktopRect kRightOfPrimary = {1920, 0, 3840, 1080};
constexpr DesktopRect kLeftOfPrimary = {-1920, 0, 0, 1080};
constexpr PixelSize kFullHd = {1920, 1080};
constexpr PixelSize kSmallerMode = {1280, 720};

TEST(FullscreenMonitor, TheWindowCoversTheMonitorWhoseModeWasChangedAsItIsAfterTheChange) {
    struct Case {
        const char* what;
        // Both lists must name the monitors in the same order, since an index found in the first
        // is used in the second.
        std::vector<DesktopRect> before, after;
        int x, y;
        PixelSize mode;
        int monitor;
        DesktopRect window;
    };
    // The two straddling cases bracket the switch. At x 1700 the first monitor still has 220
    // columns right of the corner and is chosen; at x 1800 it has 120, and the second monitor
    // takes over.
    const Case kCases[] = {
        {"a window on the second monitor",
         {kPrimary, kRightOfPrimary},
         {kPrimary, kRightOfPrimary},
         2000,
         100,
         kFullHd,
         1,
         kRightOfPrimary},
        // The window's own rectangle lies mostly on the second monitor; the smallest window at its corner does not.
        {"a window straddling both, its corner well inside the first",
         {kPrimary, kRightOfPrimary},
         {kPrimary, kRightOfPrimary},
         1700,
         0,
         kFullHd,
         0,
         kPrimary},
        {"a window straddling both, its corner near the second",
         {kPrimary, kRightOfPrimary},
         {kPrimary, kRightOfPrimary},
         1800,
         0,
         kFullHd,
         1,
         kRightOfPrimary},
        {"the second monitor made smaller on the right",
         {kPrimary, kRightOfPrimary},
         {kPrimary, {1920, 0, 3200, 720}},
         2500,
         300,
         kSmallerMode,
         1,
         {1920, 0, 3200, 720}},
        // Its right edge stays at the primary monitor, so its corner moves.
        {"the second monitor made smaller on the left",
         {kPrimary, kLeftOfPrimary},
         {kPrimary, {-1280, 0, 0, 720}},
         -1000,
         100,
         kSmallerMode,
         1,
         {-1280, 0, 0, 720}},
        {"a position off every monitor",
         {kPrimary, kRightOfPrimary},
         {kPrimary, kRightOfPrimary},
         5000,
         200,
         kFullHd,
         1,
         kRightOfPrimary},
        {"one monitor", {kPrimary}, {{0, 0, 1280, 720}}, 100, 100, kSmallerMode, 0, {0, 0, 1280, 720}},
    };
    for (const Case& test : kCases) {
        const int monitor = GLW_ModeChangeMonitor(test.before, test.x, test.y);
        // This has to stop the test on a mismatch, because the index is used to read the later
        // layout on the next line.
        ASSERT_EQ(monitor, test.monitor) << test.what;
        EXPECT_EQ(GLW_FullscreenWindowRect(test.after[monitor], test.mode), test.window) << test.what;
    }
}

TEST(NearestMonitor, TakesTheLargestOverlapThenTheSmallestGap) {
    struct Case {
        const char* what;
        DesktopRect rectangle;
        int monitor;
    };
    constexpr DesktopRect kMonitors[] = {kPrimary, kRightOfPrimary, {0, 1080, 1920, 2160}};
    // In the second case 20 columns lie on the first monitor and 180 on the second. In the third
    // both have 100, and the earlier one is kept. The rectangle below everything is 340 rows from
    // the third monitor and 1420 from the first. The last one starts on an exclusive edge, so it
    // has no overlap and is decided by its gap of zero.
    constexpr Case kCases[] = {
        {"inside one", {100, 100, 200, 200}, 0},
        {"more on the second", {1900, 0, 2100, 100}, 1},
        {"equal parts go to the first listed", {1820, 0, 2020, 100}, 0},
        {"below every monitor but nearest the third", {500, 2500, 600, 2600}, 2},
        {"right of every monitor", {4000, 500, 4100, 600}, 1},
        {"touching an edge but off every monitor", {3840, 0, 3900, 100}, 1},
    };
    for (const auto& [what, rectangle, monitor] : kCases) {
        EXPECT_EQ(GLW_NearestMonitor(kMonitors, rectangle), monitor) << what;
    }
    // Without monitors there is no valid index, so a caller has to check for -1 before using the
    // result.
    EXPECT_EQ(GLW_NearestMonitor({}, {0, 0, 1, 1}), -1);
}

}  // namespace
