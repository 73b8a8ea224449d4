#pragma once

/// The engine's cvar that is 1 while a level shot or a cube map is being captured.
constexpr const char* kCaptureActiveCvar = "cl_captureActive";

void R_RegisterCvarsAndCommands();
void R_RemoveCommands();

/// The cvars of renderer/common alone, with the repairs of obsolete saved values.
void R_RegisterCommonCvars();
