// Chooses among raw input, DirectInput and the window's messages, and falls back in that order.

#include <utility>

#include "engine/common/error.h"
#include "engine/common/frame/events.h"
#include "engine/common/print.h"
#include "engine/platform/input/devices.h"
#include "engine/platform/win32/desktop/main_window.h"
#include "engine/platform/win32/desktop/mouse.h"
#include "engine/platform/window/activity.h"

namespace {

// Bits 0 to 4 of a button mask can raise events. A higher bit is kept in heldButtons but goes no
// further.
constexpr int kMessageButtons = 5;

/// kMouseOff while the game does not have the mouse.
MouseSource activeSource = kMouseOff;
// The client position from which the next motion is measured: the window's centre after Centre, or
// the position of the last message.
PointerPosition lastPosition;
// Bit n is button n, as the last message gave it. Clearing it queues no release, and a button that
// is still down counts as newly pressed at the next message.
int heldButtons;
RepeatedWarning centringWarning;

// Stores the centre before it moves the cursor, so a mouse message caused by the move itself
// carries the position already in lastPosition and yields no motion.
bool Centre(const char* warning) {
    const MouseCentre centre = IN_UpdateMouseCentre(false);
    lastPosition = centre.client;
    return centringWarning.Check(SetCursorPos(centre.screen.x, centre.screen.y), warning);
}

MouseSource IN_ActivateWin32Mouse() {
    return Centre("^3Unable to centre the Win32 gameplay mouse (error %lu)\n") && IN_CaptureMouse() ? kMouseSystem
                                                                                                    : kMouseOff;
}

MouseSource IN_ActivateDirectInputMouse() {
    // A device left from an earlier activation is tried first. Only if that fails is DirectInput
    // set up again and given a second try.
    if (IN_AcquireDirectInput() || (IN_InitDirectInput() && IN_AcquireDirectInput())) {
        IN_ShowCursor(false);
        return kMouseDirectInput;
    }
    IN_ReleaseDirectInput();
    Com_ConsolePrintf("Falling back to Win32 mouse support...\n");
    // The fallback is written to the cvars, so it outlasts this activation.
    Cvar_StoreInt("in_mouse", kMouseSystem);
    Cvar_Store("in_mouseMode", "win32");
    return IN_ActivateWin32Mouse();
}

// While DirectInput can be acquired, or cannot be set up at all, the fallback leaves the cvars
// alone and the next activation tries raw input again.
MouseSource ActivateRawOrNext() {
    if (IN_ActivateRawMouse()) return kMouseRaw;
    IN_RemoveRawMouse();
    // IN_StartMouse does not set up DirectInput when raw input is wanted, so it may have to be
    // done here.
    const MouseSource source =
        IN_HasDirectInput() || IN_InitDirectInput() ? IN_ActivateDirectInputMouse() : IN_ActivateWin32Mouse();
    if (source != kMouseOff) {
        Com_ConsolePrintf("^3Raw mouse unavailable; using %s for this activation\n",
                          source == kMouseSystem ? "Win32 mouse" : "DirectInput");
    }
    return source;
}

MouseSource Activate() {
    if (inCvars.mouse->integer == kMouseRaw) return ActivateRawOrNext();
    if (inCvars.mouse->integer == kMouseDirectInput) {
        if (IN_HasDirectInput()) return IN_ActivateDirectInputMouse();
        Com_ConsolePrintf("^3Falling back to Win32 mouse support...\n");
    }
    return IN_ActivateWin32Mouse();
}

// Also runs when no source is active: raw input is removed and the mouse released regardless.
// DirectInput is unacquired and the cursor recentred only if the game had the mouse until now.
void Deactivate(bool recentre) {
    const bool wasActive = std::exchange(activeSource, kMouseOff) != kMouseOff;
    heldButtons = 0;
    if (wasActive) IN_UnacquireDirectInput();
    IN_RemoveRawMouse();
    IN_ReleaseMouse(wasActive && recentre);
}

// With "lagged" set, the pointer is compared with the last centre: 325,238 against 320,240 gives a
// motion of 5,-2. Without it the messages have already queued the motion, so the result is zero
// and the call just recentres. A failed pointer read also counts as no motion.
PointerPosition ReadWin32Motion() {
    const PointerPosition position = inCvars.lagged->integer ? IN_ReadPointer().value_or(lastPosition) : lastPosition;
    const PointerPosition motion = {position.x - lastPosition.x, position.y - lastPosition.y};
    // The motion must be computed before this, because Centre overwrites lastPosition. If the
    // cursor cannot be centred, the motion is dropped and the mouse given up until IN_RunGameMouse
    // activates it again.
    if (Centre("^3Lost Win32 gameplay mouse centering (error %lu)\n")) return motion;
    Deactivate(false);
    return {};
}

}  // namespace

void IN_StartMouse() {
    const int wanted = inCvars.mouse->integer;
    if (wanted != kMouseSystem && !WIN_Exists()) Com_RaiseError(kErrorFatal, "No window for mouse init");
    const char* mode = "win32";
    if (wanted == kMouseSystem) {
        Com_DeveloperPrintf("Skipping check for Raw/DirectInput\n");
    } else if (wanted == kMouseRaw) {
        // Raw input is only announced here. IN_ActivateRawMouse is first called on activation.
        Com_DeveloperPrintf("Raw mouse input initialized.\n");
        mode = "win32(Raw)";
    } else if (IN_InitDirectInput()) {
        mode = "DirectInput";
    } else {
        Com_DeveloperPrintf("Falling back to Win32 mouse support...\n");
    }
    Cvar_Store("in_mouseMode", mode);
}

void IN_StopMouse() { IN_ReleaseDirectInput(); }

void IN_DeactivateMouse() { Deactivate(true); }

void IN_ClearMouseState() {
    IN_ClearRawMouse();
    heldButtons = 0;
    lastPosition = IN_UpdateMouseCentre(false).client;
}

void IN_RunGameMouse() {
    // While no source is active, each call tries again, so a failed activation needs no other
    // handling.
    if (activeSource == kMouseOff) activeSource = Activate();
    if (activeSource == kMouseOff) return;
    // Raw and Win32 input renew the capture on each call, and losing it ends the activation.
    // DirectInput does without it.
    if (activeSource != kMouseDirectInput && !IN_CaptureMouse()) return Deactivate(false);

    const PointerPosition motion = activeSource == kMouseRaw      ? IN_TakeRawMotion()
                                   : activeSource == kMouseSystem ? ReadWin32Motion()
                                                                  : IN_ReadDirectInput();
    if (motion != PointerPosition{}) Sys_QueEvent(0, SE_MOUSE, motion.x, motion.y);
}

bool IN_GameMouseGrabbed() {
    return activeSource != kMouseOff && !inCvars.noGrab->integer && windowState.AcceptsInput();
}

bool IN_Win32MouseGrabbed() { return activeSource == kMouseSystem && IN_GameMouseGrabbed(); }

bool IN_RawMouseInUse() { return activeSource == kMouseRaw && IN_GameMouseGrabbed(); }

void IN_Win32MouseMessage(PointerPosition position, int buttons) {
    // Moves the reference along with each message, so no distance is counted twice. With "lagged"
    // set, ReadWin32Motion measures the motion instead and lastPosition must stay as it is.
    if (!inCvars.lagged->integer && position != lastPosition) {
        Sys_QueEvent(windowState.messageTime, SE_MOUSE, position.x - lastPosition.x, position.y - lastPosition.y);
        lastPosition = position;
    }
    // The exclusive or leaves the buttons whose state differs. From 1 to 4 it gives 5: button 0 is
    // queued as released and button 2 as pressed.
    const int changed = std::exchange(heldButtons, buttons) ^ buttons;
    for (int button = 0; button < kMessageButtons; ++button) {
        if (changed & 1 << button) IN_QueueMouseButton(button, buttons & 1 << button);
    }
}
