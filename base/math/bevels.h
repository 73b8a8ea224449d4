#pragma once

#include <span>

#include "base/math/vec3.h"

// A box is swept against a convex shape by pushing the shape's planes out by the box's size. That alone leaves spikes
// at the shape's edges; bevels are the further planes that cut them off.

/// Normals that differ by less are taken for one.
constexpr float kSameNormalCosine = 0.99999f;

/// How far the points reach along a direction.
inline float B_Support(std::span<const Vec3> points, Vec3 direction) {
    float reach = -__FLT_MAX__;
    for (const Vec3 point : points) {
        if (const float distance = Dot(point, direction); distance > reach) reach = distance;
    }
    return reach;
}

/// Calls `add(normal, dist)` for each bevel of one edge of the convex shape with these corners.
template <typename Add>
void B_ForEachEdgeBevel(Vec3 from, Vec3 to, std::span<const Vec3> corners, Add add) {
    constexpr float kLeastSine = 0.01f;
    constexpr float kOnPlane = 0.02f;
    const Vec3 edge = Normalized(to - from);
    for (const Vec3 axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        Vec3 normal = Cross(edge, axis);
        if (B_VecNormalize(normal) < kLeastSine) continue;
        for (const Vec3 side : {normal, -normal}) {
            const float dist = B_Support(corners, side);
            if (dist - Dot(from, side) < kOnPlane) add(side, dist);
        }
    }
}
