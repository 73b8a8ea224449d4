#pragma once

#include "abi/world/trace.h"
#include "engine/common/collision/hulls.h"

// The geometry of a sweep against one shape.

/// A sweep stops this far from what it hits, so that rounding never leaves the mover inside.
constexpr float kContactGap = 0.125f;

/// A box about the origin with a layer of even thickness around it. Points, boxes, spheres and capsules are all of
/// this kind, and so is the sum of any two.
struct RoundedBox {
    Vec3 extents;
    float radius;

    /// The box of these half sizes, or the upright capsule inside it.
    static constexpr RoundedBox Fitting(Vec3 halfSize, bool capsule) {
        if (!capsule) return {halfSize, 0};
        const float radius = halfSize.x < halfSize.z ? halfSize.x : halfSize.z;
        return {{0, 0, halfSize.z - radius}, radius};
    }
    constexpr float ReachAlong(Vec3 normal) const { return Dot(Abs(normal), extents) + radius; }
    constexpr Vec3 HalfSize() const { return extents + Splat(radius); }
};

/// The way of a shape's centre.
struct Move {
    Vec3 start;
    Vec3 end;
    RoundedBox shape;
};

/// Shortens the result where the move meets the hull, and says whether it did. Touching counts as being inside.
bool CM_ClipToHull(TraceResult& result, const Move& move, std::span<const HullSide> sides, int32_t contents);
void CM_ClipToBox(TraceResult& result, const Move& move, const Bounds& box, int32_t contents);
/// Against a shape with a radius, or with a moving shape that has one.
void CM_ClipToRounded(TraceResult& result, const Move& move, Vec3 centre, const RoundedBox& shape, int32_t contents);
