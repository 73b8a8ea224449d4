#pragma once

/// Sets up drawing in pixels of the render size from the top left, blended by alpha and without a depth test.
void RB_Begin2D();
/// The same, unless the 2D projection is set already.
void RB_Ensure2D();
/// Loads the projection, the viewport and the scissor of the back end's view.
void RB_SetViewportAndScissor();
/// The same after a pass that may have changed those, the model-view matrix or the culling.
void RB_ReturnToView();

/// Whether glFinish has run in this frame, or need not.
inline bool frameFinished;
