#include "renderer/common/scene/culling.h"

#include <algorithm>

#include "renderer/common/settings/cvars.h"

namespace {

/// A sphere that is drawn out from one point to another.
CullResult CullCapsule(Vec3 start, Vec3 end, float radius) {
    if (r_nocull->integer) return kCullClipped;
    CullResult result = kCullInside;
    for (const ClipPlane& plane : frontEnd.view.SidePlanes()) {
        const auto [least, greatest] = std::minmax({plane.DistanceTo(start), plane.DistanceTo(end)});
        if (greatest < -radius) return kCullOutside;
        if (least <= radius) result = kCullClipped;
    }
    return result;
}

}  // namespace

CullResult R_CullWorldSphere(Vec3 center, float radius) { return CullCapsule(center, center, radius); }

CullResult R_CullEntitySphere(Vec3 center, float radius) {
    return R_CullWorldSphere(frontEnd.orientation.ToWorld(center), radius);
}

CullResult R_CullDynamicLight(const DynamicLight& light) { return CullCapsule(light.origin, light.end, light.radius); }

CullResult R_CullEntityBox(const Bounds& bounds) {
    if (r_nocull->integer) return kCullClipped;
    std::array<Vec3, kBoxCorners> corners;
    for (int i = 0; i < kBoxCorners; ++i) corners[i] = frontEnd.orientation.ToWorld(bounds.Corner(i));
    return R_CullPoints(corners, frontEnd.view.SidePlanes());
}

CullResult R_CullPoints(std::span<const Vec3> points, std::span<const ClipPlane> planes) {
    CullResult result = kCullInside;
    for (const ClipPlane& plane : planes) {
        const auto inFront = std::ranges::count_if(points, [&](Vec3 point) { return plane.DistanceTo(point) > 0; });
        if (inFront == 0) return kCullOutside;
        if (inFront < std::ssize(points)) result = kCullClipped;
    }
    return result;
}
