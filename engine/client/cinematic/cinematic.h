#pragma once

#include "abi/renderer/cinematic.h"

// RoQ videos: on the whole screen, in a module's rectangle, or on a shader. Rectangles are on the virtual screen.

/// `flags` are CinematicFlag bits. Returns a handle, or kNoCinematic.
int CIN_PlayCinematic(const char* name, int x, int y, int width, int height, int flags);
/// These two return a CinematicStatus.
int CIN_AdvanceCinematic(int handle);
int CIN_StopCinematic(int handle);
void CIN_StopAllCinematics();
void CIN_SetExtents(int handle, int x, int y, int width, int height);

void CIN_DrawCinematic(int handle);
/// Keeps the aspect when cl_cinematicAspect asks for it.
void CIN_DrawCinematicForUI(int handle);
/// Hands the frame to the renderer as a texture.
void CIN_UploadCurrentFrame(int handle);

// The full-screen cinematic.
void SCR_RunCinematic();
void SCR_DrawCinematic();
void SCR_StopCinematic();
void CL_PlayCinematic_f();
