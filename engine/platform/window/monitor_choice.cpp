/*
 * Picks a monitor by comparing rectangles: overlap decides first, and distance only while no
 * monitor overlaps. The mode change asks with the smallest window at the saved position, and the
 * window is then laid over the monitor's corner.
 */
#include "engine/platform/window/monitor_choice.h"

#include <algorithm>
#include <cstdint>

#include "engine/platform/window/modes.h"

namespace {

int64_t OverlapArea(const DesktopRect& a, const DesktopRect& b) {
    const int64_t across = std::min(a.right, b.right) - std::max(a.left, b.left);
    const int64_t down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Both must be positive, since two negative extents would multiply to a positive area.
    return across > 0 && down > 0 ? across * down : 0;
}

/// Zero for rectangles that touch or overlap.
int64_t SquaredGap(const DesktopRect& a, const DesktopRect& b) {
    const int64_t across = std::max({0, b.left - a.right, a.left - b.right});
    const int64_t down = std::max({0, b.top - a.bottom, a.top - b.bottom});
    return across * across + down * down;
}

}  // namespace

int GLW_NearestMonitor(std::span<const DesktopRect> monitors, const DesktopRect& rectangle) {
    int best = -1;
    int64_t bestOverlap = 0, bestGap = 0;
    for (int index = 0; index < static_cast<int>(monitors.size()); ++index) {
        const int64_t overlap = OverlapArea(monitors[index], rectangle);
        const int64_t gap = overlap ? 0 : SquaredGap(monitors[index], rectangle);
        // Strict comparisons let the first of equals win.
        const bool better = best < 0 || overlap > bestOverlap || (bestOverlap == 0 && overlap == 0 && gap < bestGap);
        if (!better) continue;
        best = index;
        bestOverlap = overlap;
        bestGap = gap;
    }
    return best;
}

int GLW_ModeChangeMonitor(std::span<const DesktopRect> monitors, int x, int y) {
    // With two monitors 1920 wide side by side, x = 1800 puts 120 columns on the first and 200 on
    // the second, so the second is chosen.
    return GLW_NearestMonitor(monitors, {x, y, x + kMinWindowSize.width, y + kMinWindowSize.height});
}

DesktopRect GLW_FullscreenWindowRect(const DesktopRect& changedMonitor, PixelSize outerSize) {
    return {changedMonitor.left, changedMonitor.top, changedMonitor.left + outerSize.width,
            changedMonitor.top + outerSize.height};
}
