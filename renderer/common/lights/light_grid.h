#pragma once

#include "renderer/common/world/world.h"

/// Colours are in 0..255, and the direction is a unit vector in the world toward the light.
struct LightSample {
    Vec3 ambient;
    Vec3 directed;
    Vec3 direction;
};

/// Lays the grid over the bounds of the world, at the spacing that it already has. It stays empty unless the lump fits.
void R_LoadLightGrid(LightGrid& grid, const Bounds& worldBounds, ByteSpan lump);
/// The grid is not empty.
LightSample R_SampleLightGrid(const LightGrid& grid, Vec3 point);
