#pragma once

#include "abi/game/usercmd.h"

// Turns the mouse's motion into turning and moving, by the profile that cl_mouseAccelStyle names.

void CL_MouseMove(usercmd& command);

/// Drops the motion that is waiting, and what the view filter remembers.
void CL_DiscardMouseMotion();
/// A command is finished. After a `jump` of the view the filter starts afresh; otherwise it follows.
void CL_SettleViewFilter(bool jump);

void CL_ShutdownMouse();
