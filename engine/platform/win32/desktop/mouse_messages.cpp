// The mouse as the window gets it: the pointer of the menus, and the wheel.

#include "engine/platform/win32/desktop/main_window.h"
// This needs the declarations of windows.h.
#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "engine/common/frame/events.h"
#include "engine/common/print.h"
#include "engine/platform/win32/desktop/mouse.h"
#include "engine/platform/window/activity.h"

namespace {

/// In the order of the game's keys.
struct MouseButton {
    // The message that reports the press and the one that reports the release. The extra buttons
    // share theirs, so `extra` has to tell them apart.
    UINT pressMessage, releaseMessage;
    WPARAM heldBit;
    int virtualKey;
    WORD extra = 0;  ///< The two extra buttons share their messages.
};
constexpr MouseButton kButtons[] = {
    {WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, VK_LBUTTON},
    {WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, VK_RBUTTON},
    {WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, VK_MBUTTON},
    {WM_XBUTTONDOWN, WM_XBUTTONUP, MK_XBUTTON1, VK_XBUTTON1, XBUTTON1},
    {WM_XBUTTONDOWN, WM_XBUTTONUP, MK_XBUTTON2, VK_XBUTTON2, XBUTTON2},
};

// Whether the window had the capture after the last attempt. The release below acts only while
// this is set.
bool captureHeld;
// Set while attempts fail, so that a run of failures prints one line; a success or a release
// clears it.
bool failureReported;

/// Null for another message.
const MouseButton* ButtonOf(UINT message, WPARAM state) {
    // The high word names the extra button in the WM_XBUTTON messages and is zero for the other
    // buttons, which matches their default `extra`.
    for (const MouseButton& button : kButtons) {
        if ((message == button.pressMessage || message == button.releaseMessage) && HIWORD(state) == button.extra)
            return &button;
    }
    return nullptr;
}

// Turns the system's mask into the game's order. With left and middle held, the state 0x11 gives
// bits 0 and 2, which is 5.
int HeldButtons(WPARAM state) {
    int held = 0;
    for (size_t i = 0; i < std::size(kButtons); ++i) held |= state & kButtons[i].heldBit ? 1 << i : 0;
    return held;
}

void Capture(const char* caller) {
    // SetCapture returns the previous owner and not a result, so success is found by asking again
    // who has the capture.
    if (GetCapture() != mainWindow.handle) SetCapture(mainWindow.handle);
    captureHeld = GetCapture() == mainWindow.handle;
    if (!std::exchange(failureReported, !captureHeld) && !captureHeld) {
        Com_DeveloperPrintf("%s: SetCapture failed (Win32 error %lu)\n", caller, GetLastError());
    }
}

// A press takes the capture, so that a drag keeps reporting outside the window. A release gives it
// back only once no button is held: letting go of the right button while the left is down keeps
// it.
void WIN_UpdateTemporaryMouseCapture(bool pressed, WPARAM state) {
    if (pressed) {
        Capture("WIN_UpdateTemporaryMouseCapture");
    } else if (HeldButtons(state) == 0) {
        WIN_ReleaseTemporaryMouseCapture();
    }
}

}  // namespace

std::optional<LRESULT> WIN_MouseMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    const MouseButton* button = ButtonOf(message, wParam);
    if (!button && message != WM_MOUSEMOVE) return std::nullopt;
    const PointerPosition position = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const bool pointerShows = IN_CursorMode() != CursorMode::kGame;
    // Queued ahead of the button, so that a click is handled at the place it was made.
    if (windowState.AcceptsInput() && (button || pointerShows)) IN_QueuePointer(position);

    if (!pointerShows) {
        if (!IN_GameMouseGrabbed()) return std::nullopt;
        if (IN_Win32MouseGrabbed()) IN_Win32MouseMessage(position, HeldButtons(wParam));
    } else if (button && windowState.AcceptsInput()) {
        const bool pressed = message == button->pressMessage;
        IN_QueueMouseButton(static_cast<int>(button - kButtons), pressed);
        WIN_UpdateTemporaryMouseCapture(pressed, wParam);
    }
    // A handled WM_XBUTTON message has to be answered with TRUE, the others with 0. Either way the
    // answer is set, so the default procedure does not run.
    return button && button->extra != 0;
}

std::optional<LRESULT> WIN_WheelMessage(WPARAM wParam, LPARAM lParam) {
    if (!windowState.AcceptsInput() || (IN_CursorMode() == CursorMode::kGame && !IN_Win32MouseGrabbed())) {
        IN_EndWheelSequence();
        return std::nullopt;
    }
    // Unlike the button and motion messages, the wheel's carries screen coordinates.
    POINT position = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(mainWindow.handle, &position);
    IN_WheelEvent(GET_WHEEL_DELTA_WPARAM(wParam), {position.x, position.y});
    return 0;
}

// Compares the game's idea of the buttons with the real keys. If the game holds one that is no
// longer down, its release was missed, and a reset is queued.
void WIN_RebuildTemporaryMouseCapture() {
    if (!IN_MouseButtonIsHeld()) return WIN_ReleaseTemporaryMouseCapture();
    if (std::ranges::any_of(kButtons, WIN_KeyIsDown, &MouseButton::virtualKey))
        return Capture("WIN_RebuildTemporaryMouseCapture");
    Sys_QueEvent(0, SE_MOUSE_RESET, 0, 0);
}

void WIN_ReleaseTemporaryMouseCapture() {
    if (captureHeld && GetCapture() == mainWindow.handle && !ReleaseCapture()) {
        return Com_DeveloperPrintf("%s: ReleaseCapture failed (Win32 error %lu)\n", "WIN_ReleaseTemporaryMouseCapture",
                                   GetLastError());
    }
    captureHeld = failureReported = false;
}

// For when the capture has already gone elsewhere: calling ReleaseCapture then could take it from
// its new owner.
void WIN_ForgetTemporaryMouseCapture() { captureHeld = false; }
