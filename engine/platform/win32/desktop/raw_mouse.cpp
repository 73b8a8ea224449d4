/*
 * Registers the window for the mouse's raw input and turns its records into motion, button and
 * wheel events. IN_ActivateRawMouse registers and captures, IN_RawInputMessage handles each
 * record, and IN_RemoveRawMouse undoes the registration. Motion is queued at once or, while
 * `inCvars.lagged` is set, gathered in `pending` until IN_TakeRawMotion collects it. `pending`
 * also keeps the last absolute position and the rest of a wheel turn, and is wiped whenever the
 * mouse is switched on, switched off or unplugged.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/common/frame/events.h"
#include "engine/common/print.h"
#include "engine/platform/input/devices.h"
#include "engine/platform/input/input.h"
#include "engine/platform/system.h"
#include "engine/platform/win32/desktop/main_window.h"
#include "engine/platform/win32/desktop/mouse.h"
#include "engine/platform/window/activity.h"

namespace {

constexpr USHORT kGenericDesktopPage = 1;
constexpr USHORT kMouseUsage = 2;
constexpr int kRemovalRetryMs = 1000;
constexpr int kAbsoluteRange = 0xFFFF;
/// Each has a flag for its press, and the next one for its release.
constexpr int kRawButtons = 5;
/// What the system's query of registered devices answers when it fails.
constexpr UINT kRawInputFailure = static_cast<UINT>(-1);

// The window that the registration was made for, or null. A recreated window has another handle
// and is therefore registered anew.
HWND registeredWindow;
bool withoutNotifications;  ///< The system has refused to tell of devices that come and go.
// Empty unless a removal has failed; until this time further removals are skipped.
std::optional<int> retryRemovalAt;

/// Where a tablet or a remote desktop last put the pointer.
struct AbsolutePosition {
    HANDLE device;
    PointerPosition position;
};

// Everything that is carried from one record to the next.
struct : DeviceResidue {
    PointerPosition motion;
    std::optional<AbsolutePosition> baseline;
} pending;

bool Register(DWORD flags, HWND window) {
    // The system keeps one registration per usage for the process, so a new one replaces the old.
    const RAWINPUTDEVICE mouse = {kGenericDesktopPage, kMouseUsage, flags, window};
    return RegisterRawInputDevices(&mouse, 1, sizeof(mouse));
}

// RIDEV_NOLEGACY stops the ordinary mouse messages while raw input is on.
DWORD WantedFlags() { return withoutNotifications ? RIDEV_NOLEGACY : RIDEV_NOLEGACY | RIDEV_DEVNOTIFY; }

/// Whether the window already takes the mouse's raw input in the way that we would ask for, as it does after another
/// part of the program, or a restart of ours, has registered it.
bool AlreadyRegistered() {
    // With no buffer the call returns 0 and stores the number of devices in `count`.
    UINT count = 0;
    if (GetRegisteredRawInputDevices(nullptr, &count, sizeof(RAWINPUTDEVICE)) != 0 || count == 0) return false;
    std::vector<RAWINPUTDEVICE> devices(count);
    const UINT listed = GetRegisteredRawInputDevices(devices.data(), &count, sizeof(RAWINPUTDEVICE));
    if (listed == kRawInputFailure) return false;
    // Keeps just the entries that the system filled in.
    devices.resize(std::min<size_t>(listed, devices.size()));
    return std::ranges::any_of(devices, [](const RAWINPUTDEVICE& device) {
        return device.usUsagePage == kGenericDesktopPage && device.usUsage == kMouseUsage &&
               device.dwFlags == WantedFlags() && device.hwndTarget == mainWindow.handle;
    });
}

bool RegisterForWindow() {
    if (AlreadyRegistered()) return true;
    // Tries with device notifications first and goes on without them if they are refused. The
    // refusal is remembered, so WantedFlags asks for the right thing from then on and the notice
    // prints once.
    if (!withoutNotifications && Register(RIDEV_NOLEGACY | RIDEV_DEVNOTIFY, mainWindow.handle)) return true;
    if (!Register(RIDEV_NOLEGACY, mainWindow.handle)) return false;
    if (!std::exchange(withoutNotifications, true))
        Com_DeveloperPrintf("Raw mouse device notifications unavailable; using legacy registration\n");
    return true;
}

// Absolute positions run from 0 to 65535 across the primary monitor or the whole virtual desktop.
// On a width of 1920, 65535 becomes 1919 and 32768 becomes 960, as MulDiv rounds. The virtual
// desktop's start is added because it can be negative.
PointerPosition OnScreen(const RAWMOUSE& mouse) {
    const bool spansMonitors = mouse.usFlags & MOUSE_VIRTUAL_DESKTOP;
    const auto scale = [&](int value, int virtualStart, int virtualSize, int primarySize) {
        const int size = GetSystemMetrics(spansMonitors ? virtualSize : primarySize);
        return IN_SaturatingAddInt(spansMonitors ? GetSystemMetrics(virtualStart) : 0,
                                   MulDiv(value, std::max(size - 1, 1), kAbsoluteRange));
    };
    return {scale(mouse.lLastX, SM_XVIRTUALSCREEN, SM_CXVIRTUALSCREEN, SM_CXSCREEN),
            scale(mouse.lLastY, SM_YVIRTUALSCREEN, SM_CYVIRTUALSCREEN, SM_CYSCREEN)};
}

PointerPosition MotionOf(const RAWMOUSE& mouse, HANDLE device) {
    // Takes the baseline out, and only an absolute record puts one back. After relative motion the
    // next absolute position therefore starts afresh.
    const std::optional<AbsolutePosition> last = std::exchange(pending.baseline, std::nullopt);
    if (!(mouse.usFlags & MOUSE_MOVE_ABSOLUTE)) return {mouse.lLastX, mouse.lLastY};

    const PointerPosition now = OnScreen(mouse);
    pending.baseline = {device, now};
    // The first position of a device has nothing to be measured from, so it yields no motion
    // instead of a jump across the screen.
    if (!last || last->device != device || (mouse.usFlags & MOUSE_ATTRIBUTES_CHANGED)) return {};
    return {IN_ClampToInt(int64_t{now.x} - last->position.x), IN_ClampToInt(int64_t{now.y} - last->position.y)};
}

void QueueButtons(const RAWMOUSE& mouse) {
    IN_QueueAbsolutePosition(true);
    // Even flags are presses and odd ones releases: flag 3 is the release of button 1. One record
    // may carry several.
    for (int flag = 0; flag < 2 * kRawButtons; ++flag) {
        if (mouse.usButtonFlags & 1 << flag) IN_QueueMouseButton(flag / 2, flag % 2 == 0);
    }
    // The wheel's amount is signed but stored in an unsigned field, so the cast matters: 0xFF88 is
    // -120.
    if (mouse.usButtonFlags & RI_MOUSE_WHEEL)
        IN_QueueWheelNotches(pending.wheel.Add(static_cast<SHORT>(mouse.usButtonData)));
}

}  // namespace

void IN_ClearRawMouse() { pending = {}; }

PointerPosition IN_TakeRawMotion() { return std::exchange(pending.motion, {}); }

bool IN_ActivateRawMouse() {
    IN_ClearRawMouse();
    if (!mainWindow.handle) {
        Com_ConsolePrintf("^3Cannot register raw mouse input without a window\n");
        return false;
    }
    // Registration is skipped when this window already has it, so switching the mouse on again is
    // cheap.
    if (registeredWindow != mainWindow.handle && !RegisterForWindow()) {
        Com_ConsolePrintf("^3Error registering raw input device\n");
        return false;
    }
    registeredWindow = mainWindow.handle;
    retryRemovalAt.reset();
    // The registration stays even if the capture fails, so a further attempt has just the capture
    // left to do.
    return IN_CaptureMouse();
}

void IN_RemoveRawMouse() {
    IN_ClearRawMouse();
    // An empty optional compares less than any number, so without an earlier failure there is no
    // wait.
    if (!registeredWindow || retryRemovalAt > Sys_ElapsedMilliseconds()) return;
    if (!Register(RIDEV_REMOVE, nullptr)) {
        // If the removal is refused, registering without flags at least brings the ordinary mouse
        // messages back, and that counts as done.
        if (!Register(0, nullptr)) {
            if (!retryRemovalAt) Com_ConsolePrintf("^3Error removing raw input; retrying while inactive\n");
            // `registeredWindow` stays set, so a later call tries again after a second. The
            // message prints for the first failure alone.
            retryRemovalAt = Sys_ElapsedMilliseconds() + kRemovalRetryMs;
            return;
        }
        Com_DeveloperPrintf("Raw mouse removal failed; restored legacy mouse messages\n");
    }
    registeredWindow = nullptr;
    retryRemovalAt.reset();
}

void IN_RawInputMessage(HRAWINPUT input) {
    if (!IN_RawMouseInUse()) return;
    RAWINPUT record;
    UINT size = sizeof(record);
    // Anything but a complete record means lost input. The gathered motion and the baseline can no
    // longer be relied on, and a release may have been missed.
    if (GetRawInputData(input, RID_INPUT, &record, &size, sizeof(RAWINPUTHEADER)) != sizeof(record)) {
        pending.motion = {};
        pending.baseline.reset();
        return pending.Fault();
    }
    // Input is flowing again, so the next fault may be reported anew.
    pending.resetQueued = false;
    if (record.header.dwType != RIM_TYPEMOUSE) return;

    const PointerPosition motion = MotionOf(record.data.mouse, record.header.hDevice);
    if (inCvars.lagged->integer) {
        pending.motion = {IN_SaturatingAddInt(pending.motion.x, motion.x),
                          IN_SaturatingAddInt(pending.motion.y, motion.y)};
    } else if (motion != PointerPosition{}) {
        Sys_QueEvent(windowState.messageTime, SE_MOUSE, motion.x, motion.y);
    }
    // Comes after the motion, so that a click applies to where the mouse has moved to.
    if (record.data.mouse.usButtonFlags != 0) QueueButtons(record.data.mouse);
}

void IN_RawDeviceChange(WPARAM change) {
    if (change != GIDC_REMOVAL || !IN_RawMouseInUse()) return;
    // Clearing comes before the fault, since it also wipes `resetQueued`.
    IN_ClearRawMouse();
    pending.Fault();
}
