#pragma once

#include "game/client/state/state.h"

// The virtual screen of 640 x 480 units, and where it lies on the real one.

/// The placement for a window of this many pixels; a size of 0 counts as 1.
ScreenPlacement CG_PlaceVirtualScreen(int width, int height);

/// The pixel x of virtual x 0 under the current widescreen alignment.
float CG_WidescreenOffset();
/// Turns a rectangle of virtual units into pixels, in place.
void CG_VirtualToScreen(float& x, float& y, float& width, float& height);

/// The pixel size of the scalable fonts at a text scale; 0 when it cannot be drawn.
float CG_FontPixelSize(float scale);
