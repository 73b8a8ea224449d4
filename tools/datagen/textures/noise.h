#pragma once

#include <cstdint>

#include "base/math/vec2.h"

namespace datagen {

/// A number in 0..1 that depends only on the arguments.
float HashFraction(int x, int y, uint32_t seed);

// Both noises take a point in 0..1 and repeat beyond that, with so many features across and down.

/// Smooth clouds in 0..1. Each octave adds detail of half the size.
float CloudNoise(Vec2 point, int across, int down, int octaves, uint32_t seed);

struct CellSample {
    float edgeDistance;  ///< Grows from 0 at the border between two cells, to about 1.
    float shade;         ///< In 0..1, the same all over one cell.
};
/// Irregular cells, like cobbles or cracked mud.
CellSample CellNoise(Vec2 point, int cells, uint32_t seed);

/// 0 up to `low`, 1 from `high`, and an S between them.
float SmoothStep(float low, float high, float value);

}  // namespace datagen
