/*
 * Keeps a record of the monitor that the game's window is on, and reads and writes the gamma ramps
 * of displays. The record is replaced only in TakeMonitor, which callers reach with a rectangle, a
 * saved position or the monitor already chosen. On a real change it restores the old display's
 * gamma first and applies the game's again afterwards. GLW_CurrentMonitor returns a reference to
 * the record, so what a caller sees through it changes with the next update.
 */
#include "engine/platform/win32/desktop/monitor.h"

#include <vector>

#include "base/text/text.h"
#include "engine/common/print.h"
#include "engine/platform/win32/desktop/main_window.h"
#include "engine/platform/window/gamma.h"
#include "engine/platform/window/modes.h"

namespace {

Monitor current;

// The handle stays null and the device name empty, which marks this as the fallback. Without a
// device context the rectangle stays empty too.
Monitor PrimaryDesktop() {
    Monitor desktop;
    if (const HDC screen = GetDC(nullptr)) {
        desktop.rectangle = {0, 0, GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES)};
        desktop.colorBits = GetDeviceCaps(screen, BITSPIXEL);
        ReleaseDC(nullptr, screen);
    }
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &desktop.workArea, 0);
    return desktop;
}

Monitor MonitorOf(HMONITOR handle) {
    MONITORINFOEXA info = {{sizeof(info)}};
    DEVMODEA mode = {.dmSize = sizeof(mode)};
    // The device name from the first call is needed for the second. A null or outdated handle
    // fails here and gives the primary desktop.
    if (!GetMonitorInfoA(handle, &info) || !EnumDisplaySettingsA(info.szDevice, ENUM_CURRENT_SETTINGS, &mode))
        return PrimaryDesktop();

    // The two can differ when the system scales coordinates for the program: a 3840x2160 mode at
    // 150% may show as 2560x1440. This is only reported, and the rectangle is what counts.
    if (Width(info.rcMonitor) != static_cast<int>(mode.dmPelsWidth) ||
        Height(info.rcMonitor) != static_cast<int>(mode.dmPelsHeight)) {
        Com_DeveloperPrintf("^3...monitor rect %ix%i differs from display mode %lux%lu\n", Width(info.rcMonitor),
                            Height(info.rcMonitor), mode.dmPelsWidth, mode.dmPelsHeight);
    }
    // The number of monitors is left at 0 here and filled in by TakeMonitor.
    Monitor monitor = {handle, "", info.rcMonitor, info.rcWork, static_cast<int>(mode.dmBitsPerPel)};
    B_strncpyz(monitor.device, info.szDevice);
    return monitor;
}

/// Runs a call on a device context of the display.
bool OnDisplay(const char* display, auto call) {
    // An empty name means the desktop's own context. A created context must be deleted and a
    // borrowed one released, so the same test is made again at the end.
    const HDC context = *display ? CreateDCA("DISPLAY", display, nullptr, nullptr) : GetDC(GetDesktopWindow());
    if (!context) return false;
    const bool succeeded = call(context);
    *display ? DeleteDC(context) : ReleaseDC(GetDesktopWindow(), context);
    return succeeded;
}

void TakeMonitor(HMONITOR handle) {
    const Monitor found = MonitorOf(handle);
    // A different colour depth or work area alone is stored too, but it prints nothing and leaves
    // the gamma alone.
    const bool changed = found.handle != current.handle || !EqualRect(&found.rectangle, &current.rectangle);
    // Must come before the record is replaced, while GLW_DisplayName still gives the old display.
    const bool hadGamma = changed && GLW_RestoreGamma();
    current = found;
    current.count = GetSystemMetrics(SM_CMONITORS);
    if (!changed) return;
    Com_ConsolePrintf("...current monitor: %ix%i@%i,%i %s\n", Width(found.rectangle), Height(found.rectangle),
                      static_cast<int>(found.rectangle.left), static_cast<int>(found.rectangle.top), found.device);
    if (hadGamma) GLW_RefreshGamma();
}

/// The system's monitors in its own order, each with its rectangle on the desktop.
struct MonitorList {
    std::vector<HMONITOR> handles;
    std::vector<DesktopRect> rectangles;
};

BOOL CALLBACK AddMonitor(HMONITOR handle, HDC, RECT* rectangle, LPARAM list) {
    MonitorList& monitors = *reinterpret_cast<MonitorList*>(list);
    // Both lists grow together, so an index into the rectangles also finds the handle.
    monitors.handles.push_back(handle);
    monitors.rectangles.push_back(ToDesktopRect(*rectangle));
    return TRUE;
}

MonitorList ListMonitors() {
    MonitorList monitors;
    // The enumeration ends before the call returns, so passing the address of a local list is
    // enough.
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

}  // namespace

const Monitor& GLW_CurrentMonitor() { return current; }

void GLW_UpdateCurrentMonitor(const RECT& rectangle) {
    // A rectangle outside all monitors still gets the nearest one.
    TakeMonitor(MonitorFromRect(&rectangle, MONITOR_DEFAULTTONEAREST));
}

void GLW_UpdateModeChangeMonitor(int x, int y) {
    const MonitorList monitors = ListMonitors();
    const int chosen = GLW_ModeChangeMonitor(monitors.rectangles, x, y);
    // Without a monitor the primary desktop is taken.
    TakeMonitor(chosen < 0 ? nullptr : monitors.handles[chosen]);
}

// If that monitor has gone, its handle no longer works and the primary desktop takes its place.
void GLW_RefreshCurrentMonitor() { TakeMonitor(current.handle); }

RECT GLW_WorkAreaNear(const RECT& rectangle) {
    MONITORINFO info = {sizeof(info)};
    return GetMonitorInfoW(MonitorFromRect(&rectangle, MONITOR_DEFAULTTONEAREST), &info) ? info.rcWork
                                                                                         : current.workArea;
}

// Moves each axis separately and keeps the size.
RECT GLW_ClampToWorkArea(const RECT& rectangle) {
    const RECT area = GLW_WorkAreaNear(rectangle);
    const int x = GLW_ClampPositionToArea(rectangle.left, Width(rectangle), area.left, Width(area));
    const int y = GLW_ClampPositionToArea(rectangle.top, Height(rectangle), area.top, Height(area));
    return {x, y, x + Width(rectangle), y + Height(rectangle)};
}

const char* GLW_DisplayName() { return current.device; }

void GLW_DescribeDisplayOutput(DisplayOutputInfo& info) {
    B_strncpyz(info.driverName, "win32");
    B_strncpyz(
        info.note,
        "Legacy Win32 window path does not expose live Advanced Color headroom; use SDL3 output query for HDR proof");
    info.scrgbSupported = info.hdr10Supported = info.valid;
}

bool GLW_ReadGammaRamp(const char* display, GammaRamp& ramp) {
    return OnDisplay(display, [&](HDC context) { return GetDeviceGammaRamp(context, ramp.data()); });
}

bool GLW_WriteGammaRamp(const char* display, const GammaRamp& ramp) {
    // The system's function takes a pointer to data it may change, so it gets a copy and the
    // caller's ramp stays constant.
    return OnDisplay(display, [copy = ramp](HDC context) mutable { return SetDeviceGammaRamp(context, copy.data()); });
}

bool GLW_IsRemoteSession() {
    if (GetSystemMetrics(SM_REMOTESESSION)) return true;
    // Some remote desktops pass for local, but none has the session that the machine's own screen shows.
    DWORD screenSession = 0, ownSession = 0, size = sizeof(screenSession);
    // Compares the session on the machine's own screen with that of this process: 1 against 3
    // means remote. If either cannot be read, the session counts as local.
    return RegGetValueA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Terminal Server\\", "GlassSessionId",
                        RRF_RT_DWORD, nullptr, &screenSession, &size) == ERROR_SUCCESS &&
           ProcessIdToSessionId(GetCurrentProcessId(), &ownSession) && ownSession != screenSession;
}
