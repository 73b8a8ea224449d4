#pragma once

/// The batch's triangles and normals, where the cvars ask for them. Its positions are spoilt afterwards.
void RB_DrawBatchOverlays();
/// What r_debugSurface has the collision model show.
void RB_DrawCollisionDebug();
/// r_showImages: every image, in place of the frame.
void RB_ShowImageGrid();
