#pragma once

#include "renderer/glx/draws/light_binding.h"

// The GLSL dynamic-light programs as the rest of GLx drives them. All but the status find `glxCaps` and `glx` filled.

/// Deletes any programs of an earlier context first. Ready only when every entry point they need was found.
void GLX_DlightProgramsInit();
void GLX_DlightProgramsShutdown();
bool GLX_DlightProgramsReady();

/// Binds the projected variant unless a light program is bound already, and hands it the binding's lights.
GLxLightUpload GLX_DlightUploadProjected(const GLxLightBinding& binding);
/// Releases the storage binding and zeroes the program's light header.
void GLX_DlightReleaseProjected();
/// Unbinds what GLX_DlightUploadProjected bound.
void GLX_DlightUnbindAfterDraw(const GLxLightUpload& upload);

/// The lines of glxinfo, from "  dlight program active: " to the projected shader's indirect batch.
void GLX_DlightPrintStatus();
/// The frame report's "glx: dlight projected shader " lines.
void GLX_DlightPrintFrameLines();
