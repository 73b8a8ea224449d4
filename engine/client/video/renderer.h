#pragma once

#include "abi/renderer/renderer_api.h"

/// The entry points of the renderer that is loaded; all null without one.
extern RefExport clRenderer;

/// Loads the renderer if need be, and starts it for a level.
void CL_StartRenderer();
void CL_UnloadRenderer(RendererShutdown depth);

/// The clock of the renderer and of cinematics: the client's real time, or the system's before the first frame.
int CL_RefMilliseconds();
void CL_ResetDrawColor();
