#pragma once

// The glare of a lamp: drawn over the finished view, for as long as the depth buffer shows the lamp's own pixel.

#include <cstddef>

struct FlareSurface;

/// Flares kept at once; each has a probe slot of its own below this.
constexpr size_t kMaxFlares = 256;

void R_ResetFlareList();
/// The surface belongs to the back end's current entity.
void RB_QueueFlare(const FlareSurface& surface, int fogIndex);

/// Reads the depth buffer for the flares of the back end's view, and fades them. True when some are to be drawn.
bool RB_TestFlares();
/// Draws them in window pixels from the bottom left. The world is the current entity.
void RB_DrawFlares();
