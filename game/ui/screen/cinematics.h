#pragma once

#include "game/menu/records.h"

// The cinematics of windows.
int UI_StartCinematic(const char* name, float x, float y, float w, float h);
void UI_DrawCinematicAt(int handle, float x, float y, float w, float h);

// The silent loops that show a map, a team or a movie. A name has no extension.
int UI_StartPreviewCinematic(const char* name);
/// Leaves kNoCinematic in the handle.
void UI_StopPreviewCinematic(int& handle);
/// Draws the next frame of one that is running.
void UI_ShowPreviewCinematic(int handle, const MenuRect& rect);
/// Starts it first if that has not been tried yet. False when it cannot be played.
bool UI_PlayPreviewCinematic(int& handle, const char* name, const MenuRect& rect);
