#pragma once

#include <span>
#include <vector>

#include "base/math/vec2.h"

// Shapes as signed distances: negative inside, positive outside.

namespace datagen {

float LengthOf(Vec2 v);
Vec2 Turned(Vec2 v, float degrees);

float DistanceToBox(Vec2 point, Vec2 low, Vec2 high, float rounding);
/// Never negative: a path has no inside.
float DistanceToPath(Vec2 point, std::span<const Vec2> corners);
/// The last corner must be the first again.
float DistanceToPolygon(Vec2 point, std::span<const Vec2> corners);

/// Clockwise from the top, about the origin.
std::vector<Vec2> ArcCorners(float radius, float fromDegrees, float toDegrees);
std::vector<Vec2> StarCorners(int points, float outerRadius, float innerRadius);

}  // namespace datagen
