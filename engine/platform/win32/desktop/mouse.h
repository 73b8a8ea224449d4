#pragma once

#include <windows.h>

#include "engine/platform/input/pointer.h"

// The three ways to read the game's mouse, and the pointer that they hold on to.

/// Warns once, with the system's error, until the step succeeds again.
class RepeatedWarning {
public:
    /// Returns `succeeded`. The text takes the error as "%lu".
    bool Check(bool succeeded, const char* text);

private:
    bool given_ = false;
};

// The pointer.
struct MouseCentre {
    POINT screen;
    PointerPosition client;
};
/// With `reclip`, a pointer that is held follows the window.
MouseCentre IN_UpdateMouseCentre(bool reclip);
/// Hides it, keeps it in the window and gets its messages. Does nothing when that is so already.
bool IN_CaptureMouse();
void IN_ReleaseMouse(bool recentre);
void IN_ShowCursor(bool show);

// Raw input.
bool IN_ActivateRawMouse();
void IN_RemoveRawMouse();
void IN_ClearRawMouse();
/// What has gathered while "in_lagged" is set.
PointerPosition IN_TakeRawMotion();
void IN_RawInputMessage(HRAWINPUT input);
void IN_RawDeviceChange(WPARAM change);

// DirectInput.
bool IN_InitDirectInput();
bool IN_HasDirectInput();
void IN_ReleaseDirectInput();
bool IN_AcquireDirectInput();
void IN_UnacquireDirectInput();
/// Queues the buttons and the wheel, and returns the motion.
PointerPosition IN_ReadDirectInput();

// The window's own messages.
/// Bit 0 of `buttons` is the left one.
void IN_Win32MouseMessage(PointerPosition position, int buttons);

bool IN_GameMouseGrabbed();
bool IN_Win32MouseGrabbed();
bool IN_RawMouseInUse();

/// What a device has half said.
struct DeviceResidue {
    WheelSteps wheel;
    bool resetQueued = false;  ///< And no good reading has come since.

    /// The device has lost events: the client is told once to let go of its buttons.
    void Fault();
};
