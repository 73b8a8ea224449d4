#pragma once

#include <cstdint>

#include "base/math/vec3.h"

/// ClipPlane::type: the axis that the normal equals, or none.
enum PlaneType : uint8_t { kPlaneX, kPlaneY, kPlaneZ, kPlaneNotAxial };

/// The points whose dot product with `normal` is `dist`.
struct ClipPlane {
    Vec3 normal;
    float dist;
    uint8_t type;      ///< A PlaneType.
    uint8_t signBits;  ///< Bit i is set when the normal is negative on axis i.
    uint8_t padding[2];

    /// Positive in front of the plane.
    constexpr float DistanceTo(Vec3 point) const { return Dot(normal, point) - dist; }
};
static_assert(sizeof(ClipPlane) == 20);

constexpr PlaneType B_PlaneTypeOf(Vec3 normal) {
    return normal.x == 1 ? kPlaneX : normal.y == 1 ? kPlaneY : normal.z == 1 ? kPlaneZ : kPlaneNotAxial;
}

/// Brings `signBits` in line with the normal.
constexpr void B_PlaneSignBits(ClipPlane& plane) {
    plane.signBits = static_cast<uint8_t>((plane.normal.x < 0) | (plane.normal.y < 0) << 1 | (plane.normal.z < 0) << 2);
}

constexpr ClipPlane B_MakePlane(Vec3 normal, float dist) {
    ClipPlane plane = {normal, dist, B_PlaneTypeOf(normal), 0, {}};
    B_PlaneSignBits(plane);
    return plane;
}

/// The sides of a plane that a box reaches, as bits.
enum BoxSide { kBoxInFront = 1, kBoxBehind = 2, kBoxOnBothSides = kBoxInFront | kBoxBehind };

constexpr BoxSide B_BoxPlaneSide(Vec3 mins, Vec3 maxs, const ClipPlane& plane) {
    if (plane.type < kPlaneNotAxial) {
        if (mins[plane.type] >= plane.dist) return kBoxInFront;
        return maxs[plane.type] <= plane.dist ? kBoxBehind : kBoxOnBothSides;
    }
    const auto corner = [&](Vec3 whenPositive, Vec3 whenNegative) {
        return Vec3{plane.signBits & 1 ? whenNegative.x : whenPositive.x,
                    plane.signBits & 2 ? whenNegative.y : whenPositive.y,
                    plane.signBits & 4 ? whenNegative.z : whenPositive.z};
    };
    if (plane.DistanceTo(corner(mins, maxs)) >= 0) return kBoxInFront;
    return plane.DistanceTo(corner(maxs, mins)) < 0 ? kBoxBehind : kBoxOnBothSides;
}
