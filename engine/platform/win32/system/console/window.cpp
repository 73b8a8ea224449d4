/*
 * Builds the console window around the log, input and strip controls and looks after their layout,
 * colours and visibility. While the user moves, sizes or scrolls, Windows runs a message loop of
 * its own, so a timer there keeps a dedicated server's frames going. A fatal error swaps the input
 * line for a blinking banner, after which closing the window no longer queues a quit command. The
 * state's window handle tells whether the console is open, and the public calls that need a window
 * do nothing without it.
 */
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/frame/events.h"
#include "engine/common/frame/run_state.h"
#include "engine/common/hooks.h"
#include "engine/platform/system.h"
#include "engine/platform/win32/system/console/console.h"
#include "engine/platform/win32/system/console/controls.h"
#include "engine/platform/win32/system/console/theme.h"
#include "engine/platform/win32/system/instance.h"

namespace {

constexpr char kWindowClass[] = "B3 WinConsole";
constexpr DWORD kWindowStyle = WS_POPUP | WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr WORD kIconResource = 1;
constexpr UINT kBlinkMsec = 1000;
constexpr int kIdleTickMsec = 50;
constexpr int kDragNudge = 7;

struct Console {
    HWND window;
    HWND log;
    HWND input;
    HWND strip;
    HWND banner;
    HFONT logFont;
    // The level last asked for, which lets Sys_ShowConsole skip a repeated request.
    int level;
    bool quitOnClose;
    bool bannerPhase;
} state;

void (*frameRunner)();

void LayOut() {
    RECT client;
    GetClientRect(state.window, &client);
    const auto place = [&](HWND control, int top, int height) {
        // A missing control is skipped: there is no banner before a fatal error and no input line
        // after it.
        if (control) MoveWindow(control, kMargin, top, client.right - 2 * kMargin, height, TRUE);
    };
    // In a client area 620 high the strip starts at 576, the input at 540, and the log fills 8 to
    // 532. With the banner and no input, the log fills 46 to 568.
    const int stripTop = client.bottom - kStripHeight;
    const int inputTop = stripTop - kMargin - kInputHeight;
    const int logTop = state.banner ? kMargin + kBannerHeight + kMargin : kMargin;
    const int logBottom = (state.input ? inputTop : stripTop) - kMargin;
    place(state.banner, kMargin, kBannerHeight);
    // In a very low window the difference could turn negative, hence the floor.
    place(state.log, logTop, std::max(logBottom - logTop, kSmallestLogHeight));
    place(state.input, inputTop, kInputHeight);
    place(state.strip, stripTop, kStripHeight);
}

/// A server that is running shuts down in order.
bool QueueQuit() {
    // After an error no frame may come to run the command, so the caller has to end the program
    // another way.
    if (!Com_IsDedicated() || Com_ErrorInProgress() || state.banner) return false;
    Sys_QueConsoleLine("quit");
    return true;
}

void OnClose() {
    if (QueueQuit()) return;
    if (state.quitOnClose) return PostQuitMessage(0);
    // The window is only hidden, so the log survives and can be shown again. The variable follows,
    // to agree with what is on screen.
    Sys_ShowConsole(kConsoleHidden, false);
    Cvar_StoreInt("viewlog", kConsoleHidden);
}

void OnActivate(bool minimized) {
    // The variable may not be registered yet. A hidden console stays hidden here, because an
    // activation message would otherwise mark it as shown.
    if (!comCvars.viewlog || Com_IsDedicated() || comCvars.viewlog->integer == kConsoleHidden) return;
    Cvar_StoreInt("viewlog", minimized ? kConsoleMinimized : kConsoleShown);
}

/// True for a command that is swallowed. Its low bits tell which part of the frame it came from.
bool OnSystemCommand(WPARAM command) {
    // The exact match picks a drag by the title bar; Move from the system menu carries other low
    // bits.
    if (command == (SC_MOVE | HTCAPTION)) {
        // The system freezes the program for a moment unless the pointer moves at once.
        for (const int step : {kDragNudge, -kDragNudge}) {
            // One step forth and one back, so the pointer ends about where it was.
            mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN, static_cast<DWORD>(step), 0, 0, 0);
        }
    }
    // Swallows the keyboard's way into the menu, and a click or double click on the title bar
    // icon. Other close commands pass on and arrive as WM_CLOSE.
    return command == SC_KEYMENU || command == (SC_CLOSE | HTSYSMENU) || command == (SC_MOUSEMENU | HTSYSMENU);
}

void OnTimer(WPARAM timer) {
    if (timer == kMoveTimer) Console_RunTimedFrame();
    if (timer != kBlinkTimer) return;
    state.bannerPhase = !state.bannerPhase;
    InvalidateRect(state.banner, nullptr, FALSE);
}

LRESULT ColorControl(HDC dc, HWND control) {
    const COLORREF background = control == state.banner  ? kBannerColor
                                : control == state.input ? kInputColor
                                                         : kLogColor;
    SetTextColor(dc, control == state.banner ? kBannerTextColors[state.bannerPhase] : kTextColor);
    SetBkColor(dc, background);
    // The control fills its background with the returned brush, while SetBkColor covers the cells
    // behind the letters; the two must match.
    return reinterpret_cast<LRESULT>(SolidBrush(dc, background));
}

void EraseBackground(HDC dc) {
    RECT client;
    GetClientRect(state.window, &client);
    FillRect(dc, &client, SolidBrush(dc, kWindowColor));
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM first, LPARAM second) {
    switch (message) {
        case WM_SIZE: LayOut(); break;
        case WM_ACTIVATE: OnActivate(HIWORD(first) != 0); break;
        case WM_SETFOCUS: ConsoleInput_Focus(); break;
        case WM_CLOSE: OnClose(); return 0;
        case WM_QUERYENDSESSION:
            // A dedicated server gets its orderly quit, anything else leaves the message loop.
            // TRUE lets the session end.
            if (!QueueQuit()) PostQuitMessage(0);
            return TRUE;
        case WM_ERASEBKGND: EraseBackground(reinterpret_cast<HDC>(first)); return TRUE;
        case WM_SYSCOMMAND:
            if (OnSystemCommand(first)) return 0;
            break;
        case WM_TIMER: OnTimer(first); return 0;
        // Timer messages are still delivered inside the modal loop, which the program's own loop
        // cannot interrupt.
        case WM_ENTERSIZEMOVE: Console_StartFrameTimer(window, kMoveTimer); break;
        case WM_EXITSIZEMOVE: KillTimer(window, kMoveTimer); break;
        // A read-only edit control asks with the static message, so the log's colours are
        // requested through the second case.
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC: return ColorControl(reinterpret_cast<HDC>(first), reinterpret_cast<HWND>(second));
        case WM_GETMINMAXINFO:
            reinterpret_cast<MINMAXINFO*>(second)->ptMinTrackSize = {kSmallestWindow.cx, kSmallestWindow.cy};
            return 0;
    }
    return DefWindowProcA(window, message, first, second);
}

RECT ScreenAreaAround(POINT point) {
    MONITORINFO monitor{.cbSize = sizeof(monitor)};
    if (GetMonitorInfoA(MonitorFromPoint(point, MONITOR_DEFAULTTONEAREST), &monitor)) return monitor.rcMonitor;
    const HDC desktop = GetDC(nullptr);
    // With no screen to measure, an area of the client's own size puts the window near the origin.
    if (!desktop) return {0, 0, kClientSize.cx, kClientSize.cy};
    const RECT area{0, 0, GetDeviceCaps(desktop, HORZRES), GetDeviceCaps(desktop, VERTRES)};
    ReleaseDC(nullptr, desktop);
    return area;
}

HWND CreateCentredWindow(const char* title, const RECT& area) {
    const WNDCLASSA windowClass{.lpfnWndProc = WindowProcedure,
                                .hInstance = Sys_InstanceHandle(),
                                .hIcon = LoadIconA(Sys_InstanceHandle(), MAKEINTRESOURCEA(kIconResource)),
                                .hCursor = LoadCursor(nullptr, IDC_ARROW),
                                .lpszClassName = kWindowClass};
    if (!RegisterClassA(&windowClass)) return nullptr;
    // Grows the rectangle by the frame, so that the client area comes out at the wanted size. Its
    // left and top turn negative, which is why width and height are differences.
    RECT frame{0, 0, kClientSize.cx, kClientSize.cy};
    AdjustWindowRect(&frame, kWindowStyle, FALSE);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Adding both edges also centres on a monitor that does not start at zero: for 1920 to 3840
    // and a width of 876 the left edge is 2442.
    return CreateWindowA(kWindowClass, title, kWindowStyle, (area.left + area.right - width) / 2,
                         (area.top + area.bottom - height) / 2, width, height, nullptr, nullptr, Sys_InstanceHandle(),
                         nullptr);
}

HFONT MakeFont(const char* face, int characterHeight, int weight, DWORD pitch) {
    // A negative height asks for the height of the characters; a positive one would include the
    // leading above them.
    return CreateFontA(-characterHeight, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, pitch, face);
}

}  // namespace

HWND Console_CreateControl(HWND parent, const char* kind, const char* text, DWORD style, int id, HFONT font,
                           ControlProcedure procedure) {
    // Controls start with no size and get their place from a later layout. For a child window the
    // menu argument carries its id.
    const HWND control = CreateWindowA(kind, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                                       reinterpret_cast<HMENU>(intptr_t{id}), Sys_InstanceHandle(), nullptr);
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The procedure is attached after creation, so it does not see the messages sent while the
    // control is being created.
    if (procedure) SetWindowSubclass(control, procedure, 0, 0);
    return control;
}

std::string Console_TextOf(HWND control) {
    std::string text(static_cast<size_t>(GetWindowTextLengthA(control)), '\0');
    // The extra 1 is for the terminator, which lands on the string's own. The length asked for
    // beforehand may be too large, so the string is cut to what was really copied.
    text.resize(static_cast<size_t>(GetWindowTextA(control, text.data(), static_cast<int>(text.size()) + 1)));
    return text;
}

bool Console_IsShown() { return state.level == kConsoleShown; }

void Console_StartFrameTimer(HWND owner, TimerId timer) {
    // Where a client exists, or no runner was set, modal loops run no frames.
    if (!frameRunner || Com_Client().Exists()) return;
    // At an sv_fps of 20 the timer ticks every 50 ms, at 40 every 25 ms. A stopped server, or a
    // rate of zero or less, gets the idle tick.
    const int framesPerSecond = Cvar_IntOf("sv_running") ? Cvar_IntOf("sv_fps") : 0;
    SetTimer(owner, timer, static_cast<UINT>(framesPerSecond > 0 ? 1000 / framesPerSecond : kIdleTickMsec), nullptr);
}

void Console_RunTimedFrame() {
    // The frame pumps messages, and may so meet the next tick.
    static bool running;
    // A second frame must not start inside the first, nor one before start-up is complete or
    // during error handling.
    if (running || Com_ErrorInProgress() || !Com_FullyInitialized()) return;
    running = true;
    frameRunner();
    running = false;
}

void Sys_SetConsoleFrameRunner(void (*runFrame)()) { frameRunner = runFrame; }

void Sys_OpenSystemConsole(const char* title, int x, int y, bool positionGiven) {
    POINT point{x, y};
    if (!positionGiven) GetCursorPos(&point);
    state.window = CreateCentredWindow(*title ? title : "Zarn Console", ScreenAreaAround(point));
    if (!state.window) return;
    InitCommonControls();

    state.logFont = MakeFont("Consolas", kLogFontHeight, FW_NORMAL, FIXED_PITCH | FF_MODERN);
    state.strip = ConsoleStrip_Create(state.window, MakeFont("Segoe UI", kStripFontHeight, FW_BOLD, DEFAULT_PITCH));
    state.input = ConsoleInput_Create(state.window, state.logFont);
    state.log = ConsoleLog_Create(state.window, state.logFont);
    // The controls were created without a size, so they are placed before the window is first
    // shown.
    LayOut();
    Sys_ConsoleStatusLine(kServerStoppedStatus);

    state.level = kConsoleShown;
    ShowWindow(state.window, SW_SHOWDEFAULT);
    UpdateWindow(state.window);
    SetForegroundWindow(state.window);
    ConsoleInput_Focus();
}

void Sys_CloseSystemConsole() {
    if (!state.window) return;
    ShowWindow(state.window, SW_HIDE);
    // Takes the child controls along. The log's state is cleared right after, so that later output
    // is dropped instead of sent to a dead control.
    DestroyWindow(state.window);
    ConsoleLog_Forget();
    state = {};
}

bool Sys_HasConsoleWindow() { return state.window != nullptr; }

void Sys_ShowConsole(int level, bool quitOnClose) {
    // Indexed by level, so the order must follow the console levels, and the range check has to
    // come before the lookup.
    constexpr int kShowCommands[] = {SW_HIDE, SW_SHOWNORMAL, SW_MINIMIZE};
    if (!state.window) return;
    if (level < kConsoleHidden || level > kConsoleMinimized)
        Sys_FatalError("Invalid visLevel %d sent to Sys_ShowConsole\n", level);
    // Stored before the early return, so a call that keeps the level can still change what closing
    // does.
    state.quitOnClose = quitOnClose;
    if (std::exchange(state.level, level) == level) return;
    ShowWindow(state.window, kShowCommands[level]);
    if (level == kConsoleShown) ConsoleLog_ShowEnd();
}

void Sys_ShowFatalBanner(const char* text) {
    // The first banner stays; later fatal texts do not replace it.
    if (!state.window || state.banner) return;
    // Both this state and the input's own must lose the handle: the layout then gives the log the
    // freed room, and focus calls do nothing.
    ConsoleInput_Destroy();
    state.input = nullptr;
    ConsoleStrip_DisableClear();
    state.banner =
        Console_CreateControl(state.window, WC_STATICA, text, SS_SUNKEN | SS_NOPREFIX, kBannerId, state.logFont);
    SetTimer(state.window, kBlinkTimer, kBlinkMsec, nullptr);
    LayOut();
    Sys_ConsoleStatusLine("Fatal error occurred");
}

void Sys_ConsoleOutput(const char* text) {
    // A headless program writes to standard output. Otherwise the text goes to the log, which
    // drops it while there is no log control.
    if (Com_IsHeadless()) return Sys_WriteStdHandle(StdHandle::kOutput, text);
    Sys_ConsoleAppend(text);
}
