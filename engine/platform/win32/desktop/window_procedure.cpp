/*
 * Answers the main window's messages and keeps `windowState`, the display mode, the gamma ramp and
 * the mouse in step with what happens to the window. WIN_PumpMessages dispatches to
 * WIN_MainWndProc, which asks HandleMessage and leaves what that passes on to the system's default
 * procedure. Window matters are handled here, while InputMessage sends mouse and keyboard messages
 * to their own handlers. Work that has to wait a moment runs on timers that fire once. Errors
 * thrown by a handler are held back and rethrown by the pump.
 */
#include <cstdlib>
#include <utility>

#include "abi/common/keys.h"
#include "base/scope_exit.h"
#include "engine/client/input/keys.h"
#include "engine/client/video/video_cvars.h"
#include "engine/client/video/window_restore.h"
#include "engine/common/cmd/args.h"
#include "engine/common/error.h"
#include "engine/common/frame/events.h"
#include "engine/common/frame/lifecycle.h"
#include "engine/common/print.h"
#include "engine/platform/audio/audio_device.h"
#include "engine/platform/input/devices.h"
#include "engine/platform/input/native.h"
#include "engine/platform/system.h"
#include "engine/platform/win32/desktop/main_window.h"
#include "engine/platform/win32/desktop/monitor.h"
#include "engine/platform/win32/desktop/mouse.h"
#include "engine/platform/window/activity.h"
#include "engine/platform/window/gamma.h"
#include "engine/platform/window/modes.h"
#include "engine/platform/window/window.h"
#include "engine/webui/webui.h"

namespace {

using Answer = std::optional<LRESULT>;
// An empty answer lets the default procedure run, even when a handler has already acted on the
// message.
constexpr Answer kPassOn = std::nullopt;

enum Timer : UINT_PTR { kTimerMinimize = 11, kTimerTopmost, kTimerGamma };
constexpr UINT kMinimizeDelayMs = 50;
constexpr UINT kTopmostDelayMs = 20;
/// Drivers reset the ramp a moment after a change of mode.
constexpr UINT kGammaDelayMs = 250;

constexpr int kSnapDistance = 10;
constexpr int kDragNudge = 7;
constexpr UINT kMessageDpiChanged = 0x02E0;
// Changes the window's place in the stack without moving, resizing or activating it.
constexpr UINT kOnlyZOrder = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

HWINEVENTHOOK taskSwitchHook;
/// An error must not unwind through the system's frames, so it waits here for the pump.
std::optional<EngineError> pendingError;

HWND Window() { return mainWindow.handle; }

// Runs when the user starts to switch tasks, as with Alt+Tab, and gives the foreground to the
// switcher's window.
void CALLBACK OnTaskSwitch(HWINEVENTHOOK, DWORD, HWND switcher, LONG, LONG, DWORD, DWORD) {
    if (!windowState.active) return;
    if (windowState.fullscreen) SetWindowPos(Window(), HWND_TOP, 0, 0, 0, 0, kOnlyZOrder);
    SetForegroundWindow(switcher);
}

RECT WindowRectangle() {
    RECT rectangle = {};
    GetWindowRect(Window(), &rectangle);
    return rectangle;
}

void WIN_TrackWindowMonitor() { GLW_UpdateCurrentMonitor(WindowRectangle()); }

// Remembers the position only if the system accepted the move.
void MoveTo(const RECT& place) {
    if (SetWindowPos(Window(), nullptr, place.left, place.top, Width(place), Height(place),
                     SWP_NOZORDER | SWP_NOACTIVATE)) {
        WIN_StorePosition(place.left, place.top);
    }
}

void WIN_KeepWindowOnMonitor() {
    if (windowState.fullscreen) return;
    const RECT now = WindowRectangle();
    const RECT clamped = GLW_ClampToWorkArea(now);
    // A minimized or maximized window does not stand where the user placed it, so it is left
    // alone.
    if (!IsIconic(Window()) && !IsZoomed(Window()) && !EqualRect(&now, &clamped)) MoveTo(clamped);
    WIN_TrackWindowMonitor();
}

void WIN_ScheduleGammaReapply() {
    // Setting a running timer again restarts it, so several changes in a row lead to one
    // reapplication.
    if (GLW_GammaIsChanged()) SetTimer(Window(), kTimerGamma, kGammaDelayMs, nullptr);
}

void OnCreate(HWND window) {
    taskSwitchHook = SetWinEventHook(EVENT_SYSTEM_SWITCHSTART, EVENT_SYSTEM_SWITCHSTART, nullptr, OnTaskSwitch, 0, 0,
                                     WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    // Set here and not after creation returns, because messages such as WM_SIZE can arrive before
    // that and their handlers need the handle.
    mainWindow.handle = window;
}

void OnDestroy() {
    WIN_UnregisterMinimizeHotkey();
    if (taskSwitchHook) UnhookWinEvent(std::exchange(taskSwitchHook, nullptr));
    // The timers belong to the window, so they are stopped while its handle is still known.
    for (const Timer timer : {kTimerMinimize, kTimerTopmost, kTimerGamma}) KillTimer(Window(), timer);
    mainWindow.handle = nullptr;
    // A new window starts from a fresh state; only the choice of fullscreen carries over.
    windowState = {.fullscreen = windowState.fullscreen};
}

/// False when the change is not the user's.
bool FollowWindow() {
    if (!windowState.active || !windowState.focused || windowState.minimized) return false;
    WIN_TrackWindowMonitor();
    IN_UpdateMouseCentre(true);
    return true;
}

void OnMove() {
    // The order matters: a fullscreen window still has its monitor and mouse centre followed, but
    // its position is not stored.
    if (IsZoomed(Window()) || !FollowWindow() || windowState.fullscreen) return;
    const RECT place = WindowRectangle();
    WIN_StorePosition(place.left, place.top);
}

void OnSize(WPARAM kind, LPARAM size) {
    // Updated first, since FollowWindow ignores a minimized window.
    windowState.minimized = kind == SIZE_MINIMIZED;
    WIN_UpdateInputSuspension();
    WIN_NoteClientSize(LOWORD(size), HIWORD(size));
    FollowWindow();
}

void OnSizeOrMoveDone() {
    WIN_KeepWindowOnMonitor();
    if (const PixelSize size = WIN_ClientSize(); WIN_NoteClientSize(size.width, size.height)) CL_TouchWindowRestore();
}

// The mode comes before the ramp, because changing the mode may reset the ramp. The ramp is set at
// once and again by the timer, and the window goes topmost a little later.
void ReturnToFullscreen() {
    GLW_ReapplyFullscreenMode();
    GLW_RefreshGamma();
    WIN_ScheduleGammaReapply();
    SetTimer(Window(), kTimerTopmost, kTopmostDelayMs, nullptr);
}

/// With a second monitor to work on, the game can stay as it is.
void StepAsideFromFullscreen() {
    const bool onlyMonitor = GLW_CurrentMonitor().count <= 1;
    // With another monitor the game remains visible, so it keeps its ramp unless it is minimized.
    if (onlyMonitor || windowState.minimized) GLW_RestoreGamma();
    if (!onlyMonitor || !WIN_MayMinimize()) return;
    if (!windowState.minimized) WIN_MinimizeWindow();
    GLW_RestoreDesktopMode();
}

// Compares the old state with the new one before WIN_SetActive changes it, so the window is
// restacked only on a real change.
void OnActivate(bool active, bool minimized) {
    windowState.minimized = minimized;
    // A window can be activated while still minimized, as from the taskbar. It does not count as
    // active until it is restored.
    if (active && minimized) return WIN_UpdateInputSuspension();

    if (active != windowState.active)
        SetWindowPos(Window(), active ? HWND_TOP : HWND_NOTOPMOST, 0, 0, 0, 0, kOnlyZOrder);
    WIN_SetActive(active);
    WIN_RegisterMinimizeHotkey();
    if (windowState.fullscreen) {
        active ? ReturnToFullscreen() : StepAsideFromFullscreen();
    } else if (active) {
        GLW_RefreshGamma();
    } else {
        GLW_RestoreGamma();
    }
    SNDDMA_WindowActivated(Window());
}

// TRUE tells the system that the pointer is settled; passing on lets it use the default one. The
// console comes first and hides the pointer, then a web page may choose its own, and the menus get
// the arrow.
Answer OnSetCursor(LPARAM where) {
    if (LOWORD(where) != HTCLIENT || !windowState.AcceptsInput()) return kPassOn;
    const int catcher = CL_GetKeyCatcher();
    if (catcher & kKeyCatchConsole) {
        SetCursor(nullptr);
    } else if (void* ofPage = CL_WebHost_BrowserCursor()) {
        SetCursor(static_cast<HCURSOR>(ofPage));
    } else if (catcher & (kKeyCatchUi | kKeyCatchClientGame)) {
        SetCursor(LoadCursor(nullptr, IDC_ARROW));
    } else {
        return kPassOn;
    }
    return TRUE;
}

Answer OnSizeLimits(MINMAXINFO& limits) {
    // This message also arrives before WM_CREATE, when there is no handle yet to ask for a style.
    if (windowState.fullscreen || !WIN_Exists()) return kPassOn;
    // The limit is meant for the client area, while the system wants the size with the frame.
    const PixelSize least =
        GLW_OuterSize(kMinWindowSize, GetWindowLongW(Window(), GWL_STYLE), GLW_CurrentMonitor().handle);
    limits.ptMinTrackSize = {least.width, least.height};
    return 0;
}

// Pulls an edge to the work area when it is within ten pixels. In an area from 0 to 1920, a window
// 800 wide at 8 goes to 0, and at 1125 it goes to 1120, as its right edge is 5 too far. The near
// edge wins if both qualify.
void Snap(int& position, int size, int areaStart, int areaEnd) {
    if (std::abs(position - areaStart) <= kSnapDistance) {
        position = areaStart;
    } else if (std::abs(position + size - areaEnd) <= kSnapDistance) {
        position = areaEnd - size;
    }
}

Answer OnPositionChanging(WINDOWPOS& place) {
    if ((place.flags & SWP_SHOWWINDOW) && IsIconic(Window())) windowState.minimized = true;
    if (!mainWindow.borderless || windowState.fullscreen) return kPassOn;
    // The system moves the window to whatever this structure holds on return, so a drag snaps
    // while it is going on.
    const RECT area = GLW_WorkAreaNear({place.x, place.y, place.x + place.cx, place.y + place.cy});
    Snap(place.x, place.cx, area.left, area.right);
    Snap(place.y, place.cy, area.top, area.bottom);
    return 0;
}

void OnDisplayChange() {
    Com_DeveloperPrintf("WM_DISPLAYCHANGE\n");
    if (!clVideoCvars.fullscreen->integer) WIN_KeepWindowOnMonitor();
    // Applied now and once more after the delay, in case the driver resets the ramp in between.
    GLW_ReapplyGamma();
    WIN_ScheduleGammaReapply();
}

Answer OnSystemCommand(WPARAM command) {
    switch (command) {
        // This exact value is a drag by the title bar; a move from the window's menu differs and
        // goes to the default case. The two nudges are opposite, so they cancel out.
        case SC_MOVE | HTCAPTION:
            // The system stops the game until the pointer has moved far enough to count as a drag.
            for (const int step : {kDragNudge, -kDragNudge})
                mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, step, 0, 0, 0);
            return kPassOn;
        case SC_MINIMIZE: return WIN_MayMinimize() ? kPassOn : 0;
        // An answer of 0 swallows these commands, which keeps the window's menu, the screen saver
        // and the monitor's sleep from interrupting the game. A plain SC_CLOSE is another value
        // and still leads to WM_CLOSE.
        case SC_CLOSE | HTSYSMENU:
        case SC_MOUSEMENU | HTSYSMENU:
        case SC_KEYMENU:
        case SC_SCREENSAVE:
        case SC_MONITORPOWER: return 0;
        default: return kPassOn;
    }
}

Answer OnTimer(WPARAM timer) {
    // The system's timers repeat, so each is stopped as it fires.
    KillTimer(Window(), timer);
    if (timer == kTimerMinimize) ShowWindow(Window(), SW_MINIMIZE);
    if (timer == kTimerGamma) GLW_ReapplyGamma();
    // Checked again because the player may have left the game during the delay.
    if (timer == kTimerTopmost && windowState.active && windowState.fullscreen)
        SetWindowPos(Window(), HWND_TOPMOST, 0, 0, 0, 0, kOnlyZOrder);
    return 0;
}

Answer OnDpiChanged(const RECT* suggested) {
    if (windowState.fullscreen || !suggested) return kPassOn;
    MoveTo(GLW_ClampToWorkArea(*suggested));
    WIN_TrackWindowMonitor();
    return 0;
}

Answer InputMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!IN_DevicesStarted()) return kPassOn;
    // Tested first, because the wheel's message also lies in the range of mouse messages below.
    if (message == WM_MOUSEWHEEL) return WIN_WheelMessage(wParam, lParam);
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) return WIN_MouseMessage(message, wParam, lParam);
    if (message >= WM_KEYFIRST && message <= WM_KEYLAST) return WIN_KeyboardMessage(message, wParam, lParam);
    switch (message) {
        case WM_HOTKEY: return WIN_HotkeyMessage();
        case WM_INPUT_DEVICE_CHANGE: IN_RawDeviceChange(wParam); return 0;
        // Goes on to the default procedure, which has to see WM_INPUT in order to clean up.
        case WM_INPUT: IN_RawInputMessage(reinterpret_cast<HRAWINPUT>(lParam)); break;
        case WM_CANCELMODE:
            Sys_QueEvent(windowState.messageTime, SE_MOUSE_RESET, 0, 0);
            WIN_ReleaseTemporaryMouseCapture();
            break;
        // The capture is already gone here. Releases may now go to another window, so the game is
        // told to let go of its buttons. Calling ReleaseCapture also sends this message.
        case WM_CAPTURECHANGED:
            Sys_QueEvent(windowState.messageTime, SE_MOUSE_RESET, 0, 0);
            WIN_ForgetTemporaryMouseCapture();
            break;
    }
    return kPassOn;
}

// Cases that return an answer are settled here; those that break update the state and let the
// default procedure do its part too, such as giving the focus on WM_ACTIVATE.
Answer HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY: OnDestroy(); return 0;
        // Answering keeps the default procedure from destroying the window before the quit has
        // been dealt with.
        case WM_CLOSE: WIN_RequestQuit(); return 0;
        // Claims that the background is erased, so that the system does not paint over the
        // picture.
        case WM_ERASEBKGND: return TRUE;
        case WM_CONTEXTMENU: return 0;
        case WM_SETCURSOR: return OnSetCursor(lParam);
        case WM_GETMINMAXINFO: return OnSizeLimits(*reinterpret_cast<MINMAXINFO*>(lParam));
        case WM_WINDOWPOSCHANGING: return OnPositionChanging(*reinterpret_cast<WINDOWPOS*>(lParam));
        // Holding Alt turns the whole of a borderless window into a title bar, so it can be
        // dragged from anywhere.
        case WM_NCHITTEST: return mainWindow.borderless && GetKeyState(VK_MENU) < 0 ? HTCAPTION : kPassOn;
        case WM_SYSCOMMAND: return OnSystemCommand(wParam);
        case WM_TIMER: return OnTimer(wParam);
        case kMessageDpiChanged: return OnDpiChanged(reinterpret_cast<const RECT*>(lParam));

        case WM_CREATE: OnCreate(window); break;
        case WM_MOVE: OnMove(); break;
        case WM_SIZE: OnSize(wParam, lParam); break;
        case WM_EXITSIZEMOVE: OnSizeOrMoveDone(); break;
        case WM_ACTIVATE: OnActivate(LOWORD(wParam) != WA_INACTIVE, HIWORD(wParam) != 0); break;
        case WM_SETFOCUS: WIN_SetKeyboardFocus(true); break;
        case WM_KILLFOCUS: WIN_SetKeyboardFocus(false); break;
        case WM_DISPLAYCHANGE: OnDisplayChange(); break;
        case WM_SHOWWINDOW:
            windowState.hidden = !wParam;
            WIN_UpdateInputSuspension();
            break;
        case WM_SETTINGCHANGE:
            if (wParam == SPI_SETWORKAREA) WIN_KeepWindowOnMonitor();
            break;
        default: return InputMessage(message, wParam, lParam);
    }
    return kPassOn;
}

}  // namespace

LRESULT CALLBACK WIN_MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        if (const Answer answer = HandleMessage(window, message, wParam, lParam)) return *answer;
    } catch (const EngineError& error) {
        // A second error during the same pump replaces the first. The message itself still goes to
        // the default procedure.
        pendingError = error;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void WIN_PumpMessages() {
    for (MSG message; PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);) {
        // GetMessageW returns 0 for WM_QUIT and -1 for an error, and both end the program. It does
        // not wait, as the peek has just found a message.
        if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
            Cmd_ClearArgs();
            Com_QuitCommand();
        }
        // The handlers stamp the events that they queue with this time.
        windowState.messageTime = Sys_ElapsedMilliseconds();
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // Thrown once the queue is empty and no system frame is on the stack. The exchange clears it
    // first, so that it is not thrown twice.
    if (pendingError) throw *std::exchange(pendingError, std::nullopt);
}

void WIN_MinimizeWindow() {
    static bool minimizing;
    // Giving up the foreground can send WM_ACTIVATE, whose handler may call this function again;
    // the flag stops that inner call.
    if (std::exchange(minimizing, true)) return;
    const ScopeExit done([] { minimizing = false; });
    if (!windowState.fullscreen) {
        ShowWindow(Window(), SW_MINIMIZE);
        return;
    }
    // Losing the foreground puts the desktop's mode and ramp back first.
    if (windowState.active) SetForegroundWindow(GetDesktopWindow());
    // The window is minimized by OnTimer, which leaves time for the change of mode to finish.
    SetTimer(Window(), kTimerMinimize, kMinimizeDelayMs, nullptr);
}
