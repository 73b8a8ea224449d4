#pragma once

#include <cstdint>

#include "base/math/angles.h"

// What the buttons and the mouse share while a user command is put together.

/// The time that the newest command stands for; never 0.
uint32_t CL_CommandMsec();

/// Keeps the angle finite, whatever it is given.
void CL_AddViewAngle(AngleIndex index, float degrees);
/// Stays within a full move either way.
void CL_AddMove(int8_t& move, float amount);
