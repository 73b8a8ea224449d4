#pragma once

#include "engine/platform/input/native.h"

// Turns what the mouse does into events.

enum class CursorMode {
    kGame,     ///< The game has the mouse, and gets its motion.
    kConsole,  ///< The system's cursor shows, in a window.
    kMenu,
};
CursorMode IN_CursorMode();

/// From the client area to the size that is rendered.
PointerPosition IN_ScaleToRenderSize(PointerPosition position);
void IN_QueuePointer(PointerPosition client);
/// Without `force`, only when the pointer has moved or someone else looks at it now.
void IN_QueueAbsolutePosition(bool force);
void IN_ForgetAbsolutePosition();

/// Button 0 is the left one, 1 the right and 2 the middle.
void IN_QueueMouseButton(int button, bool down);
/// Whether the client takes any of them to be down.
bool IN_MouseButtonIsHeld();

/// What one notch of a wheel adds; away from the user is positive.
constexpr int kWheelNotch = 120;

/// Makes whole notches of a wheel's finer steps.
class WheelSteps {
public:
    /// Returns the notches that are complete now.
    int Add(int delta);

private:
    int remainder_ = 0;
};

/// A press and a release for each notch.
void IN_QueueWheelNotches(int notches);
/// The wheel as the window gets it.
void IN_WheelEvent(int delta, PointerPosition client);
/// Releases the wheel's key if it is held, and forgets what is left over.
void IN_EndWheelSequence();
void IN_ClearWheel();
