/*
 * Shows, hides, clips and captures the mouse pointer for the main window. IN_CaptureMouse clips
 * the pointer to the visible client area, takes the capture and hides the cursor; IN_ReleaseMouse
 * undoes this. Menus use IN_ConfinePointer, which only clips. The system has a single clip
 * rectangle for both uses, so clippedForGame and confinedForMenu must be kept in step with it.
 */
#include <algorithm>
#include <utility>

#include "engine/common/common_cvars.h"
#include "engine/common/frame/events.h"
#include "engine/common/print.h"
#include "engine/platform/input/input.h"
#include "engine/platform/win32/desktop/main_window.h"
#include "engine/platform/win32/desktop/monitor.h"
#include "engine/platform/win32/desktop/mouse.h"
#include "engine/platform/window/activity.h"

namespace {

bool clippedForGame;
// The client area of the last successful confinement, in screen coordinates. Comparing against it
// spares a new clip until the window moves or changes size.
std::optional<RECT> confinedForMenu;
bool cursorShown = true;
RepeatedWarning captureWarning, releaseWarning, confinementWarning;

bool HasCapture() { return WIN_Exists() && GetCapture() == mainWindow.handle; }

RECT ClientOnScreen() {
    RECT client = {};
    if (GetClientRect(mainWindow.handle, &client)) {
        // The rectangle is converted as two points, its top left and bottom right corners. The
        // fallback below needs no conversion, as GetWindowRect already gives screen coordinates.
        MapWindowPoints(mainWindow.handle, nullptr, reinterpret_cast<POINT*>(&client), 2);
    } else {
        GetWindowRect(mainWindow.handle, &client);
    }
    return client;
}

/// The part of the client area that is on its monitor.
RECT VisibleClient() {
    const RECT client = ClientOnScreen();
    RECT visible;
    return IntersectRect(&visible, &client, &GLW_CurrentMonitor().rectangle) ? visible : client;
}

}  // namespace

bool RepeatedWarning::Check(bool succeeded, const char* text) {
    // Prints only the first failure in a row, and a success arms the warning again. Of failure,
    // failure, success, failure, the first and the last are printed.
    if (!std::exchange(given_, !succeeded) && !succeeded) Com_ConsolePrintf(text, GetLastError());
    return succeeded;
}

void DeviceResidue::Fault() {
    wheel = {};
    // One reset event is queued for a run of faults; resetQueued must be cleared after a good
    // reading before another can follow.
    if (!std::exchange(resetQueued, true)) Sys_QueEvent(0, SE_MOUSE_RESET, 0, 0);
}

void IN_ShowCursor(bool show) {
    if (std::exchange(cursorShown, show) == show) return;
    // The system counts the calls, and shows the cursor while the count is not negative.
    while ((ShowCursor(show) >= 0) != show) {
    }
}

MouseCentre IN_UpdateMouseCentre(bool reclip) {
    const RECT client = ClientOnScreen();
    const RECT visible = VisibleClient();
    // Storing the result means that a failed clip makes the next IN_CaptureMouse start over.
    if (reclip && clippedForGame && windowState.active) clippedForGame = ClipCursor(&visible);
    const POINT centre = {visible.left + Width(visible) / 2, visible.top + Height(visible) / 2};
    // The same point on the screen and within the client area. If the client spans -100 to 700 and
    // the monitor begins at 0, the visible centre is x = 350 on the screen and 450 in the client.
    return {centre, {centre.x - client.left, centre.y - client.top}};
}

bool IN_CaptureMouse() {
    if (clippedForGame && HasCapture()) return true;
    const RECT visible = VisibleClient();
    clippedForGame = ClipCursor(&visible);
    SetCapture(mainWindow.handle);
    if (!captureWarning.Check(clippedForGame && HasCapture(),
                              "^3Unable to apply complete gameplay mouse capture (Win32 error %lu)\n")) {
        // IN_ReleaseMouse gives up the capture only while clippedForGame is set, so a capture
        // gained without the clip is dropped here.
        if (HasCapture()) ReleaseCapture();
        IN_ReleaseMouse(false);
        return false;
    }
    IN_ShowCursor(false);
    return true;
}

void IN_ReleaseMouse(bool recentre) {
    if (recentre && !Com_IsDedicated() && IN_CursorMode() == CursorMode::kGame) {
        const POINT centre = IN_UpdateMouseCentre(false).screen;
        SetCursorPos(centre.x, centre.y);
    }
    if (std::exchange(clippedForGame, false)) {
        const bool unclipped = ClipCursor(nullptr);
        releaseWarning.Check((!HasCapture() || ReleaseCapture()) && unclipped,
                             "^3Unable to release complete gameplay mouse capture (Win32 error %lu)\n");
        // Removing the clip has freed the pointer from any menu confinement too, so the next
        // IN_ConfinePointer must apply it anew.
        confinedForMenu.reset();
    }
    IN_ShowCursor(true);
}

void IN_ConfinePointer(bool on) {
    if (on) {
        const RECT client = ClientOnScreen();
        if (confinedForMenu && EqualRect(&*confinedForMenu, &client)) return;
        // The rectangle is stored only on success, so a failed attempt is repeated at the next
        // call.
        if (confinementWarning.Check(ClipCursor(&client), "^3Unable to confine the mouse pointer (Win32 error %lu)\n"))
            confinedForMenu = client;
    } else if (confinedForMenu &&
               confinementWarning.Check(ClipCursor(nullptr),
                                        "^3Unable to release mouse-pointer confinement (Win32 error %lu)\n")) {
        confinedForMenu.reset();
    }
}

std::optional<PointerPosition> IN_ReadPointer() {
    POINT position;
    if (!GetCursorPos(&position) || !ScreenToClient(mainWindow.handle, &position)) return std::nullopt;
    return PointerPosition{position.x, position.y};
}

bool IN_SetCursorPosition(int x, int y) { return SetCursorPos(x, y); }

bool IN_GetCursorPosition(int& x, int& y) {
    POINT position = {};
    const bool known = GetCursorPos(&position);
    x = position.x;
    y = position.y;
    return known;
}
