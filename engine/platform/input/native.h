#pragma once

#include <optional>

#include "engine/platform/input/joystick.h"

// What each system does for the input devices. The decisions are made in this folder.

struct PointerPosition {
    int x, y;

    bool operator==(const PointerPosition&) const = default;
};

/// Chooses how the mouse is read.
void IN_StartMouse();
void IN_StopMouse();
/// Takes the mouse for the game if need be, and queues its motion.
void IN_RunGameMouse();
/// Gives it back, and shows the cursor.
void IN_DeactivateMouse();
/// Forgets motion and buttons that have not been queued.
void IN_ClearMouseState();

/// In the window's client area.
std::optional<PointerPosition> IN_ReadPointer();
/// Keeps the menu's pointer inside the window.
void IN_ConfinePointer(bool on);
/// While a button is held in a menu, the window gets the mouse even outside itself, so that it sees the release.
void WIN_RebuildTemporaryMouseCapture();
void WIN_ReleaseTemporaryMouseCapture();

/// The ModifierKey bits of the keys that are down now.
int WIN_ReadModifierKeys();
/// Takes the text of "in_minimize".
void IN_SetMinimizeHotkey(const char* text);

/// Says on the developer console what it found.
std::optional<JoystickLayout> IN_OpenJoystick();
/// Returns 0, or the system's error. `unplugged` tells that trying again is of no use.
unsigned IN_ReadJoystick(JoystickReading& reading, bool& unplugged);
