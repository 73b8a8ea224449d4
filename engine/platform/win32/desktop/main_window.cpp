/*
 * Creates, restyles, measures and destroys the game's window, whose handle and border choice are
 * kept in one global record. GLW_CreateWindow leads: it registers the window class, picks style
 * and rectangle, opens a window or restyles the present one, and records the real client size. It
 * then sets up the graphics driver, or for Vulkan just records the depths. The handle must be in
 * the record by the time CreateWindowExW returns, because the client size is read through it right
 * afterwards.
 */
#include "engine/platform/win32/desktop/main_window.h"

#include <utility>

#include "engine/client/client.h"
#include "engine/client/video/video_cvars.h"
#include "engine/client/video/window_restore.h"
#include "engine/common/error.h"
#include "engine/common/frame/run_state.h"
#include "engine/common/frame/startup_args.h"
#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/platform/win32/desktop/monitor.h"
#include "engine/platform/win32/desktop/text.h"
#include "engine/platform/win32/system/instance.h"
#include "engine/platform/window/activity.h"
#include "engine/platform/window/gamma.h"
#include "engine/platform/window/modes.h"
#include "engine/platform/window/window.h"

MainWindow mainWindow;

namespace {

constexpr const wchar_t* kClassName = L"Zarn";
constexpr WORD kIconResource = 1;
// The clip flags keep drawing out of sibling and child windows, as a window with an OpenGL context
// requires.
constexpr DWORD kBareStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD kFramedStyle = WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

void RegisterWindowClass() {
    // GLW_CreateWindow can run many times, but a class name can be registered only once in a
    // process.
    static bool registered;
    if (registered) return;
    const WNDCLASSW kind = {
        .lpfnWndProc = WIN_MainWndProc,
        .hInstance = Sys_InstanceHandle(),
        .hIcon = LoadIconW(Sys_InstanceHandle(), MAKEINTRESOURCEW(kIconResource)),
        .hCursor = LoadCursor(nullptr, IDC_ARROW),
        .hbrBackground = reinterpret_cast<HBRUSH>(COLOR_GRAYTEXT),
        .lpszClassName = kClassName,
    };
    registered = RegisterClassW(&kind) != 0;
    if (!registered) Com_RaiseError(kErrorFatal, "%s: could not register window class", "GLW_CreateWindow");
}

// Asks the window itself if it is already on that monitor, and otherwise the monitor. Both
// functions are looked up at run time because older systems lack them; without an answer the
// result is the default of 96.
UINT DpiOf(HMONITOR monitor) {
    UINT(WINAPI * dpiOfWindow)(HWND) = nullptr;
    if (mainWindow.handle && MonitorFromWindow(mainWindow.handle, MONITOR_DEFAULTTONEAREST) == monitor &&
        Sys_BindSymbol(GetModuleHandleW(L"user32"), "GetDpiForWindow", dpiOfWindow)) {
        return dpiOfWindow(mainWindow.handle);
    }
    constexpr int kEffectiveDpi = 0;
    const ScopedLibrary scaling(Sys_LoadLibrary("shcore.dll"));
    HRESULT(WINAPI * dpiOfMonitor)(HMONITOR, int, UINT*, UINT*) = nullptr;
    UINT across = 0, down = 0;
    const bool known = Sys_BindSymbol(scaling.Handle(), "GetDpiForMonitor", dpiOfMonitor) &&
                       SUCCEEDED(dpiOfMonitor(monitor, kEffectiveDpi, &across, &down));
    return known ? across : USER_DEFAULT_SCREEN_DPI;
}

// For full screen the current monitor is read again and decides the place. For a window the saved
// position chooses the monitor, and the result is moved into a work area. An outer size of 816x639
// at 100,50 makes the rectangle 100,50,916,689.
RECT ChooseRectangle(PixelSize client, DWORD style, bool fullscreen) {
    const PixelSize outer = GLW_OuterSize(client, style, GLW_CurrentMonitor().handle);
    const auto placedAt = [&](int x, int y) { return RECT{x, y, x + outer.width, y + outer.height}; };
    if (fullscreen) {
        GLW_RefreshCurrentMonitor();
        return ToRect(GLW_FullscreenWindowRect(ToDesktopRect(GLW_CurrentMonitor().rectangle), outer));
    }
    const RECT wanted = placedAt(clVideoCvars.xPos->integer, clVideoCvars.yPos->integer);
    GLW_UpdateCurrentMonitor(wanted);
    return GLW_ClampToWorkArea(wanted);
}

void PrintPlacement(const char* what, const RECT& place) {
    Com_ConsolePrintf("...%s@%d,%d (%dx%d)\n", what, static_cast<int>(place.left), static_cast<int>(place.top),
                      Width(place), Height(place));
}

void OpenWindow(DWORD style, const RECT& place) {
    // The title is first read strictly as UTF-8, where invalid bytes count as failure, then in the
    // system's code page. The class name is the last resort.
    const std::wstring caption = WIN_Widen(Com_WindowTitle(), CP_UTF8, MB_ERR_INVALID_CHARS)
                                     .value_or(WIN_Widen(Com_WindowTitle(), CP_ACP, 0).value_or(kClassName));
    if (!CreateWindowExW(0, kClassName, caption.c_str(), style, place.left, place.top, Width(place), Height(place),
                         nullptr, nullptr, Sys_InstanceHandle(), nullptr)) {
        Com_RaiseError(kErrorFatal, "GLW_CreateWindow() - Couldn't create window");
    }
    PrintPlacement("created window", place);
}

void RestyleWindow(DWORD style, RECT place) {
    // During a restore the window keeps its style and place, and the rectangle is read back just
    // for the message.
    if (CL_WindowRestoreInProgress()) {
        GetWindowRect(mainWindow.handle, &place);
    } else {
        SetWindowLongPtrW(mainWindow.handle, GWL_STYLE, style);
        SetWindowLongPtrW(mainWindow.handle, GWL_EXSTYLE, 0);
        // SWP_FRAMECHANGED is needed for the new style to take effect. A headless run neither
        // shows nor activates the window.
        SetWindowPos(mainWindow.handle, nullptr, place.left, place.top, Width(place), Height(place),
                     SWP_NOZORDER | SWP_FRAMECHANGED | (Com_IsHeadless() ? SWP_NOACTIVATE : SWP_SHOWWINDOW));
    }
    PrintPlacement("window already present, updated styles", place);
}

}  // namespace

PixelSize GLW_OuterSize(PixelSize client, DWORD style, HMONITOR monitor) {
    // The adjustment moves the edges outwards from the client area, left and top below zero. If
    // 0,0,640,480 becomes -8,-31,648,488, the outer size is 656x519.
    RECT frame = {0, 0, client.width, client.height};
    BOOL(WINAPI * adjustForDpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
    // If the function is missing or fails, the frame is measured without regard to the monitor's
    // DPI. No menu and no extended style are assumed, which matches how the window is made.
    if (!Sys_BindSymbol(GetModuleHandleW(L"user32"), "AdjustWindowRectExForDpi", adjustForDpi) ||
        !adjustForDpi(&frame, style, FALSE, 0, DpiOf(monitor))) {
        AdjustWindowRectEx(&frame, style, FALSE, 0);
    }
    return {Width(frame), Height(frame)};
}

bool GLW_CreateWindow(PixelSize size, int colorBits, bool fullscreen, bool vulkan) {
    RegisterWindowClass();
    mainWindow.borderless = clVideoCvars.noBorder->integer != 0;
    const DWORD style =
        (fullscreen || mainWindow.borderless ? kBareStyle : kFramedStyle) | (Com_IsHeadless() ? 0 : WS_VISIBLE);
    const RECT place = ChooseRectangle(size, style, fullscreen);
    WIN_Exists() ? RestyleWindow(style, place) : OpenWindow(style, place);
    // Records the size the window really got, which may differ from the one asked for.
    GLW_RecordClientSize(WIN_ClientSize());

    // Zero asks for the colour depth of the current monitor.
    if (colorBits == 0) colorBits = GLW_CurrentMonitor().colorBits;
    // With Vulkan GLW_InitDriver is not called, so the wanted depths are recorded here.
    if (vulkan) GLW_RecordDepths(GLW_WantedDepths(colorBits, true));
    if (vulkan || GLW_InitDriver(colorBits)) return true;
    // The context goes before the window it belongs to. After that no window of this attempt is
    // left for the caller to close.
    GLW_ReleaseContext();
    GLW_CloseWindow();
    return false;
}

void GLW_CloseWindow() {
    if (!WIN_Exists()) return;
    // Hiding a full-screen window deactivates it, which must not be taken for a switch to another program.
    const bool fullscreen = std::exchange(windowState.fullscreen, false);
    ShowWindow(mainWindow.handle, SW_HIDE);
    DestroyWindow(mainWindow.handle);
    // Hiding and destroying deliver their messages before they return, so the flag can be put back
    // at once.
    windowState.fullscreen = fullscreen;
}

bool WIN_Exists() { return mainWindow.handle != nullptr; }

void* WIN_NativeWindow() { return mainWindow.handle; }

void WIN_Show() {
    ShowWindow(mainWindow.handle, SW_SHOW);
    SetForegroundWindow(mainWindow.handle);
    SetFocus(mainWindow.handle);
}

void WIN_RestoreDisplay() {
    GLW_RestoreGamma();
    if (WIN_HidesWindowAfterCrash(WIN_Exists(), windowState.fullscreen, CL_IsRunning()))
        ShowWindow(mainWindow.handle, SW_HIDE);
}

PixelSize WIN_ClientSize() {
    // If the size cannot be read, for example without a window, the result is 0x0.
    RECT client = {};
    GetClientRect(mainWindow.handle, &client);
    return {Width(client), Height(client)};
}
