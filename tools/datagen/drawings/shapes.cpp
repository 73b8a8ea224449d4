/*
 * Measures how far a point lies from boxes, paths and polygons, and makes the corner lists of arcs
 * and stars. DistanceToPolygon takes the amount from DistanceToPath and finds the sign by counting
 * crossed edges. Up is negative y, so a positive angle turns clockwise on a picture.
 */
#include "tools/datagen/drawings/shapes.h"

#include <algorithm>
#include <cmath>

#include "base/math/scalar.h"

namespace datagen {
namespace {

constexpr int kArcSegments = 24;

float DotOf(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

}  // namespace

float LengthOf(Vec2 v) { return B_Sqrt(DotOf(v, v)); }

Vec2 Turned(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    const float sine = std::sin(degrees * kRadiansPerDegree), cosine = std::cos(degrees * kRadiansPerDegree);
    // {0, -1} turned by 90 degrees gives {1, 0}: from the top to the right.
    return {v.x * cosine - v.y * sine, v.x * sine + v.y * cosine};
}

float DistanceToBox(Vec2 point, Vec2 low, Vec2 high, float rounding) {
    const float x = std::max(low.x - point.x, point.x - high.x) + rounding;
    const float y = std::max(low.y - point.y, point.y - high.y) + rounding;
    // The sides stay in place and only the corners are cut. For a box from 0 to 10 with rounding
    // 2, (10, 5) gives 2 - 2 = 0, while the corner (10, 10) gives 2.83 - 2 = 0.83 and is outside.
    return LengthOf({std::max(x, 0.0f), std::max(y, 0.0f)}) + std::min(std::max(x, y), 0.0f) - rounding;
}

float DistanceToPath(Vec2 point, std::span<const Vec2> corners) {
    float nearest = INFINITY;
    for (size_t i = 1; i < corners.size(); ++i) {
        const Vec2 edge = corners[i] - corners[i - 1], offset = point - corners[i - 1];
        nearest =
            std::min(nearest, LengthOf(offset - edge * B_ClampFloat(0, 1, DotOf(offset, edge) / DotOf(edge, edge))));
    }
    return nearest;
}

float DistanceToPolygon(Vec2 point, std::span<const Vec2> corners) {
    bool inside = false;
    for (size_t i = 1; i < corners.size(); ++i) {
        const Vec2 a = corners[i - 1], b = corners[i];
        // A level edge fails the first test, so the division by b.y - a.y never meets zero. A
        // corner at the point's own height counts as below for both its edges, so it is not
        // crossed twice by mistake.
        if ((a.y > point.y) != (b.y > point.y) && point.x < Lerp(a.x, b.x, (point.y - a.y) / (b.y - a.y)))
            inside = !inside;
    }
    return inside ? -DistanceToPath(point, corners) : DistanceToPath(point, corners);
}

std::vector<Vec2> ArcCorners(float radius, float fromDegrees, float toDegrees) {
    std::vector<Vec2> corners;
    for (int i = 0; i <= kArcSegments; ++i) {
        corners.push_back(Turned({0, -radius}, Lerp(fromDegrees, toDegrees, static_cast<float>(i) / kArcSegments)));
    }
    return corners;
}

std::vector<Vec2> StarCorners(int points, float outerRadius, float innerRadius) {
    std::vector<Vec2> corners;
    // With 5 points the corners are 36 degrees apart, and the eleventh is taken at index 0 again.
    // It thus equals the first exactly, which a turn by 360 degrees might miss through rounding.
    for (int i = 0; i <= 2 * points; ++i) {
        corners.push_back(Turned({0, i % 2 ? -innerRadius : -outerRadius},
                                 180.0f * static_cast<float>(i % (2 * points)) / static_cast<float>(points)));
    }
    return corners;
}

}  // namespace datagen
