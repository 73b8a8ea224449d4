#pragma once

#include "base/math/vec3.h"

/// The radius of the sphere about the origin that holds the box.
inline float B_BoundsRadius(Vec3 mins, Vec3 maxs) { return Length(Max(Abs(mins), Abs(maxs))); }

/// Widens a box to include a point.
constexpr void B_BoundsInclude(Vec3 point, Vec3& mins, Vec3& maxs) {
    mins = Min(mins, point);
    maxs = Max(maxs, point);
}

constexpr int kBoxCorners = 8;

/// A box along the world's axes. Its faces belong to it.
struct Bounds {
    Vec3 mins;
    Vec3 maxs;

    /// A box that the first included point replaces.
    static constexpr Bounds Empty() { return {Splat(__FLT_MAX__), Splat(-__FLT_MAX__)}; }
    static constexpr Bounds Around(Vec3 centre, float reach) { return {centre - Splat(reach), centre + Splat(reach)}; }

    constexpr bool IsEmpty() const { return mins.x > maxs.x || mins.y > maxs.y || mins.z > maxs.z; }
    constexpr Vec3 Center() const { return (mins + maxs) * 0.5f; }
    constexpr Vec3 Size() const { return maxs - mins; }
    /// Bits 0, 1 and 2 of `index` choose the upper side on x, y and z.
    constexpr Vec3 Corner(int index) const {
        return {index & 1 ? maxs.x : mins.x, index & 2 ? maxs.y : mins.y, index & 4 ? maxs.z : mins.z};
    }
    constexpr Vec3 NearestPoint(Vec3 point) const { return Min(Max(point, mins), maxs); }
    constexpr Bounds Moved(Vec3 offset) const { return {mins + offset, maxs + offset}; }
    constexpr Bounds Grown(float margin) const { return {mins - Splat(margin), maxs + Splat(margin)}; }

    constexpr void Include(Vec3 point) { B_BoundsInclude(point, mins, maxs); }
    constexpr void Include(const Bounds& other) { *this = {Min(mins, other.mins), Max(maxs, other.maxs)}; }

    constexpr bool Overlaps(const Bounds& other) const {
        return mins.x <= other.maxs.x && maxs.x >= other.mins.x && mins.y <= other.maxs.y && maxs.y >= other.mins.y &&
               mins.z <= other.maxs.z && maxs.z >= other.mins.z;
    }
    constexpr bool Contains(Vec3 point) const { return Overlaps({point, point}); }

    friend constexpr bool operator==(const Bounds&, const Bounds&) = default;
};
static_assert(sizeof(Bounds) == 24);
