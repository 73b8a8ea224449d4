#pragma once

#include <windows.h>

#include "engine/platform/window/monitor_choice.h"

/// The monitor that holds the game's window, or is to hold it.
struct Monitor {
    HMONITOR handle = nullptr;
    char device[CCHDEVICENAME] = "";  ///< Empty for the primary desktop, when nothing else is known.
    RECT rectangle = {};
    RECT workArea = {};
    int colorBits = 0;
    int count = 0;  ///< Of all monitors.

    /// As the system's functions take it.
    const char* DeviceOrNull() const { return *device ? device : nullptr; }
};

const Monitor& GLW_CurrentMonitor();
/// Chooses the one nearest to the rectangle.
void GLW_UpdateCurrentMonitor(const RECT& rectangle);
/// Chooses the one whose mode a full-screen start at the saved window position changes.
void GLW_UpdateModeChangeMonitor(int x, int y);
/// Reads the current monitor again, after a change of its mode has changed its size or its place.
void GLW_RefreshCurrentMonitor();
RECT GLW_WorkAreaNear(const RECT& rectangle);
/// The rectangle, moved into the work area nearest to it.
RECT GLW_ClampToWorkArea(const RECT& rectangle);

void GLW_RestoreDesktopMode();
void GLW_ReapplyFullscreenMode();

inline DesktopRect ToDesktopRect(const RECT& rectangle) {
    return {static_cast<int>(rectangle.left), static_cast<int>(rectangle.top), static_cast<int>(rectangle.right),
            static_cast<int>(rectangle.bottom)};
}
inline RECT ToRect(const DesktopRect& rectangle) {
    return {rectangle.left, rectangle.top, rectangle.right, rectangle.bottom};
}
