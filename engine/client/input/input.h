#pragma once

#include <string_view>

// Turns buttons, the mouse and the joystick into user commands.

void CL_InitInput();
void CL_ShutdownInput();

/// Once a frame: makes a user command, and sends a packet when one is due.
void CL_SendCmd();

void CL_MouseMoveEvent(int dx, int dy);
void CL_JoystickEvent(int axis, int value);

/// Whether a command, given with its '+', is one of the buttons.
bool CL_IsButtonCommand(std::string_view command);
