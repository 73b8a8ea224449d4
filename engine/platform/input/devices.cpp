/*
 * Starts and stops the mouse and the joystick and decides in each frame who owns the pointer.
 * IN_Initialize registers the cvars and commands and then starts the devices; until then, and
 * after IN_ShutdownDevices, IN_RunFrame does nothing. A running frame reads the joystick first,
 * and then either serves a menu's cursor or lets the game take the mouse.
 */
#include "engine/platform/input/devices.h"

#include <utility>

#include "engine/common/cmd/commands.h"
#include "engine/common/print.h"
#include "engine/platform/input/input.h"
#include "engine/platform/input/pointer.h"
#include "engine/platform/window/activity.h"
#include "engine/platform/window/native.h"

DeviceCvars inCvars;

namespace {

constexpr CvarSpec kInputCvars[] = {
    {nullptr, "in_mouseMode", "undefined", kCvarReadOnly | kCvarNotArchived,
     "Read-only Brask Live status: the Windows mouse path in use (win32, DirectInput or win32(Raw))."},
    {&inCvars.mouse, "in_mouse", "2", kCvarArchive | kCvarLatched | kCvarUserSetting,
     "Mouse data input source:\n  0 - disable mouse input\n  1 - DirectInput mouse\n  2 - Brask Live raw mouse\n -1 - "
     "win32 mouse",
     IntegerRange("-1", "2")},
    {&inCvars.noGrab, "in_nograb", "0", 0, "Do not capture mouse in game, may be useful during online streaming."},
    {&inCvars.lagged, "in_lagged", "0", 0,
     "Mouse movement processing order:\n 0 - before rendering\n 1 - before framerate limiter"},
    {&inCvars.logitechBug, "in_logitechbug", "0", kCvarArchiveIfChanged,
     "Toggle the use of special code in the game that addresses a bug in the logitech mouse driver software."},
    {&inCvars.minimize, "in_minimize", "", kCvarArchive | kCvarLatched, "Hotkey for minimize/restore main window."},
    {&inCvars.forceCharset, "in_forceCharset", "1", kCvarArchiveIfChanged,
     "Try to translate non-ASCII chars in keyboard input or force EN/US keyboard layout."},
};

bool started;
CursorMode lastCursorMode;

void IN_Minimize_f() {
    if (WIN_MayMinimize()) WIN_MinimizeWindow();
}

// The shutdown deletes both input commands, this one included, and IN_Initialize adds them again.
void IN_Restart_f() {
    WIN_ResetInputState(true);
    IN_ShutdownDevices();
    IN_Initialize();
}

constexpr CommandSpec kInputCommands[] = {{"minimize", IN_Minimize_f}, {"in_restart", IN_Restart_f}};

void IN_StartDevices() {
    Com_DeveloperPrintf("\n------- Input Initialization -------\n");
    if (inCvars.mouse->integer == kMouseOff) {
        Com_DeveloperPrintf("Mouse control not active.\n");
    } else {
        IN_StartMouse();
    }
    inCvars.mouse->modified = false;
    IN_StartJoystick();
    Com_DeveloperPrintf("------------------------------------\n");
    // Set last, so that IN_DevicesStarted says no while the devices are still starting. The
    // joystick is started even when the mouse is off.
    started = true;
}

void ReleasePointer() {
    WIN_ReleaseTemporaryMouseCapture();
    IN_ConfinePointer(false);
}

// The game's hold on the mouse ends first. A window that takes no input then gives up the pointer
// entirely; otherwise the pointer is confined only for a menu in fullscreen, and its absolute
// position is queued.
void RunMenuPointer(CursorMode mode) {
    IN_DeactivateMouse();
    if (!windowState.AcceptsInput()) return ReleasePointer();
    WIN_RebuildTemporaryMouseCapture();
    IN_ConfinePointer(mode == CursorMode::kMenu && windowState.fullscreen);
    IN_QueueAbsolutePosition(false);
}

}  // namespace

void IN_Initialize() {
    Cvar_RegisterAll(kInputCvars);
    Cmd_AddCommands(kInputCommands);
    // The cvars must be registered by now: this line and IN_StartDevices read them through
    // inCvars.
    IN_SetMinimizeHotkey(inCvars.minimize->text);
    IN_StartDevices();
}

void IN_ShutdownDevices() {
    // A second call, or one before any start, does nothing.
    if (!std::exchange(started, false)) return;
    IN_SuspendMouse();
    IN_StopMouse();
    // A restart while a menu is open thus counts as a change of mode in the first frame.
    lastCursorMode = CursorMode::kGame;
    Cmd_DeleteCommands(kInputCommands);
}

bool IN_DevicesStarted() { return started; }

void IN_ClearInputState() {
    WIN_ReleaseTemporaryMouseCapture();
    IN_ClearMouseState();
    IN_ClearWheel();
    IN_ClearJoystickState();
}

void IN_SuspendMouse() {
    ReleasePointer();
    IN_DeactivateMouse();
}

void IN_RunFrame() {
    if (!started) return;
    if (windowState.AcceptsInput()) IN_JoyFrame();

    const CursorMode mode = IN_CursorMode();
    // Stores the new mode and compares the old one, so that the capture and the position kept for
    // the last mode are dropped once per change, before either branch below runs.
    if (std::exchange(lastCursorMode, mode) != mode) {
        WIN_ReleaseTemporaryMouseCapture();
        IN_ForgetAbsolutePosition();
    }
    if (mode != CursorMode::kGame) return RunMenuPointer(mode);

    // Undoes the confinement that a fullscreen menu may have left. The game then gets the mouse
    // only if grabbing is allowed, the mouse is on and the window accepts input.
    ReleasePointer();
    if (inCvars.noGrab->integer || inCvars.mouse->integer == kMouseOff || !windowState.AcceptsInput())
        return IN_DeactivateMouse();
    IN_RunGameMouse();
}
