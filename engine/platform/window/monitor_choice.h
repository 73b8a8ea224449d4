#pragma once

#include <span>

#include "engine/platform/window/native.h"

// Which monitor a full-screen window goes to. The display mode is changed on one monitor and the window is then placed
// on that same monitor; were the two chosen apart, from rectangles of different sizes, a window near a monitor's edge
// could cover the neighbouring monitor while the mode of the first was changed.

/// A part of the desktop in pixels. Right and bottom lie just past it.
struct DesktopRect {
    int left, top, right, bottom;

    bool operator==(const DesktopRect&) const = default;
};

/// The monitor that holds the largest part of the rectangle, or the nearest one when it holds none of it. The first
/// of equals wins. -1 without monitors.
int GLW_NearestMonitor(std::span<const DesktopRect> monitors, const DesktopRect& rectangle);

/// The monitor whose mode a full-screen start changes: the one under the smallest window at the saved position.
int GLW_ModeChangeMonitor(std::span<const DesktopRect> monitors, int x, int y);

/// The window over that monitor, from its rectangle as read after the change: a new mode may have resized it and, for
/// a monitor left of or above the primary one, moved its corner.
DesktopRect GLW_FullscreenWindowRect(const DesktopRect& changedMonitor, PixelSize outerSize);
