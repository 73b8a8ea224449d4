#pragma once

#include "engine/common/cvar/cvar.h"

/// "in_mouse".
enum MouseSource { kMouseSystem = -1, kMouseOff = 0, kMouseDirectInput = 1, kMouseRaw = 2 };

struct DeviceCvars {
    CvarRecord* mouse;
    CvarRecord* noGrab;
    CvarRecord* lagged;  ///< Motion is queued once a frame, and not as it comes.
    CvarRecord* logitechBug;
    CvarRecord* minimize;
    CvarRecord* forceCharset;
};

/// Null until the first window has been shown.
extern DeviceCvars inCvars;

void IN_Initialize();
void IN_ShutdownDevices();
/// A window may get messages before its devices have started, and after.
bool IN_DevicesStarted();
/// Forgets all that the devices have half said.
void IN_ClearInputState();
/// The window has lost the user: frees the pointer.
void IN_SuspendMouse();
