#pragma once

#include <string_view>

#include "engine/common/console/edit_line.h"

// The console's side of the key, character and mouse events.

/// Whether the console key may toggle the console just now.
bool Con_KeyAllowed();

void CL_ConsoleLineKey(int key);
/// One typed character, in UTF-8.
void Con_TextEvent(std::string_view character);
EditLine& Con_InputLine();

/// False for a key that is not the mouse's.
bool Con_MouseButton(int key, bool down);
void Con_MouseMove(int dx, int dy);
void Con_PointerMoveTo(int x, int y);
