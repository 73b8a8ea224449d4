#include "renderer/common/scene/culling.h"

#include <algorithm>

#include <xmmintrin.h>

#include "renderer/common/settings/cvars.h"

namespace {

constexpr int kCornersAtOnce = 4;
constexpr uint32_t kAllCornersInFront = (1u << kBoxCorners) - 1;

/// One of x, y and z of a box's eight corners, four to a register: corners 0 to 3 lie on the low side in z and 4 to
/// 7 on the high side, numbered as Bounds::Corner numbers them.
struct CornerValues {
    __m128 lowZ, highZ;
};

/// Where the corners of a box lie in the world: ViewOrientation::ToWorld of each, with the same products and sums.
struct PlacedCorners {
    CornerValues x, y, z;

    PlacedCorners(const Bounds& box, const ViewOrientation& space)
        : x(Place(box, space, 0)), y(Place(box, space, 1)), z(Place(box, space, 2)) {}

    /// Bit c is set for each corner c that lies in front of the plane.
    uint32_t InFront(const ClipPlane& plane) const {
        const auto inFront = [&](__m128 cx, __m128 cy, __m128 cz) {
            const __m128 dot = _mm_add_ps(
                _mm_add_ps(_mm_mul_ps(_mm_set1_ps(plane.normal.x), cx), _mm_mul_ps(_mm_set1_ps(plane.normal.y), cy)),
                _mm_mul_ps(_mm_set1_ps(plane.normal.z), cz));
            return static_cast<uint32_t>(
                _mm_movemask_ps(_mm_cmpgt_ps(_mm_sub_ps(dot, _mm_set1_ps(plane.dist)), _mm_setzero_ps())));
        };
        return inFront(x.lowZ, y.lowZ, z.lowZ) | inFront(x.highZ, y.highZ, z.highZ) << kCornersAtOnce;
    }

private:
    static CornerValues Place(const Bounds& box, const ViewOrientation& space, size_t component) {
        const auto along = [&](int axis) { return _mm_set1_ps(space.axis[axis][component]); };
        const __m128 x = _mm_setr_ps(box.mins.x, box.maxs.x, box.mins.x, box.maxs.x);
        const __m128 y = _mm_setr_ps(box.mins.y, box.mins.y, box.maxs.y, box.maxs.y);
        const __m128 xy = _mm_add_ps(_mm_mul_ps(along(0), x), _mm_mul_ps(along(1), y));
        const __m128 origin = _mm_set1_ps(space.origin[component]);
        const auto withZ = [&](float z) {
            return _mm_add_ps(origin, _mm_add_ps(xy, _mm_mul_ps(along(2), _mm_set1_ps(z))));
        };
        return {withZ(box.mins.z), withZ(box.maxs.z)};
    }
};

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

// A capsule whose two ends are one point, measured once.
CullResult R_CullWorldSphere(Vec3 center, float radius) {
    if (r_nocull->integer) return kCullClipped;
    CullResult result = kCullInside;
    for (const ClipPlane& plane : frontEnd.view.SidePlanes()) {
        const float distance = plane.DistanceTo(center);
        if (distance < -radius) return kCullOutside;
        if (distance <= radius) result = kCullClipped;
    }
    return result;
}

CullResult R_CullEntitySphere(Vec3 center, float radius) {
    return R_CullWorldSphere(frontEnd.orientation.ToWorld(center), radius);
}

CullResult R_CullDynamicLight(const DynamicLight& light) { return CullCapsule(light.origin, light.end, light.radius); }

// The answer of R_CullPoints for the box's corners placed in the world, worked out four corners at a time.
CullResult R_CullEntityBox(const Bounds& bounds) {
    if (r_nocull->integer) return kCullClipped;
    const PlacedCorners corners(bounds, frontEnd.orientation);
    CullResult result = kCullInside;
    for (const ClipPlane& plane : frontEnd.view.SidePlanes()) {
        const uint32_t inFront = corners.InFront(plane);
        if (inFront == 0) return kCullOutside;
        if (inFront != kAllCornersInFront) result = kCullClipped;
    }
    return result;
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
