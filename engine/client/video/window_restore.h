#pragma once

// When the user resizes the window, video restarts at the new size once the dragging has paused.

/// Ignored while the renderer starts or is not running, and for a window too small to draw in.
void CL_ScheduleWindowRestore(int width, int height, bool keepWindow);
void CL_CancelWindowRestore();
/// Makes a waiting request due now.
void CL_TouchWindowRestore();
/// Whether the restart that is under way is such a one.
bool CL_WindowRestoreInProgress();

/// Once a frame.
void CL_RunWindowRestore();
/// Forgets the request, and that anything was under way.
void CL_ResetWindowRestore();
/// The size changes of a renderer's start are not the user's.
void CL_SetRendererInitializing(bool initializing);
