/*
 * Provides the tolerant plane and polygon arithmetic on which the cutting of brushes rests.
 * Classify measures a polygon's extent along a plane's normal, and FrontPart cuts only when that
 * extent passes the kOnPlane band on both sides. New corners are snapped, so that repeated cuts do
 * not drift away from whole coordinates.
 */
#include "tools/datagen/map/geometry/polygon.h"

#include "base/math/bevels.h"

namespace datagen {
namespace {

constexpr float kSnapDistance = 0.01f;
constexpr float kLevelCosine = 0.999f;

// The ends must lie on opposite sides of the plane, or the division fails. With distances of 3 and
// -1 the crossing is 3 / 4 of the way along.
Vec3 Crossing(Vec3 from, Vec3 to, const ClipPlane& plane) {
    const float before = plane.DistanceTo(from);
    return Snapped(Lerp(from, to, before / (before - plane.DistanceTo(to))));
}

}  // namespace

PlaneAxes AxesOf(Vec3 normal) {
    // Near the vertical, the cross product with the up vector shrinks to nothing, so the y axis
    // takes its place. A floor facing {0, 0, 1} gets right = {1, 0, 0} and down = {0, -1, 0}.
    const Vec3 level = B_AbsFloat(normal.z) > kLevelCosine ? Cross({0, 1, 0}, normal) : Cross(kVecUp, normal);
    const Vec3 right = Normalized(level);
    return {right, Cross(right, normal)};
}

bool SamePlane(const ClipPlane& a, const ClipPlane& b) {
    return Dot(a.normal, b.normal) > kSameNormalCosine && B_AbsFloat(a.dist - b.dist) < kOnPlane;
}

Vec3 Snapped(Vec3 point) {
    for (int axis = 0; axis < 3; ++axis) {
        // 63.995 becomes 64, while 63.98 stays as it is.
        if (B_AbsFloat(B_Round(point[axis]) - point[axis]) < kSnapDistance) point[axis] = B_Round(point[axis]);
    }
    return point;
}

Polygon WholePlane(const ClipPlane& plane) {
    const auto [right, down] = AxesOf(plane.normal);
    const auto corner = [&, right = right, down = down](float x, float y) {
        return plane.normal * plane.dist + (right * x + down * y) * (2 * kWorldReach);
    };
    return {corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1)};
}

PlaneSide Classify(const Polygon& polygon, const ClipPlane& plane) {
    const Extent extent = ExtentAlong(polygon, plane.normal);
    const bool behind = extent.low < plane.dist - kOnPlane;
    if (extent.high > plane.dist + kOnPlane) return behind ? PlaneSide::kBoth : PlaneSide::kFront;
    return behind ? PlaneSide::kBack : PlaneSide::kOn;
}

Polygon FrontPart(const Polygon& polygon, const ClipPlane& plane) {
    const PlaneSide side = Classify(polygon, plane);
    if (side != PlaneSide::kBoth) return side == PlaneSide::kFront ? polygon : Polygon();
    Polygon part;
    // Cutting a convex polygon loses at least one corner and adds at most two.
    part.reserve(polygon.size() + 1);
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vec3 next = polygon[(i + 1) % polygon.size()];
        const float here = plane.DistanceTo(polygon[i]);
        const float there = plane.DistanceTo(next);
        // A corner within the tolerance goes to both the front and the back part. The next test
        // then adds no crossing beside it, which would make a sliver of an edge.
        if (here >= -kOnPlane) part.push_back(polygon[i]);
        if ((here > kOnPlane && there < -kOnPlane) || (here < -kOnPlane && there > kOnPlane)) {
            part.push_back(Crossing(polygon[i], next, plane));
        }
    }
    return part;
}

Polygon Moved(Polygon polygon, Vec3 offset) {
    for (Vec3& point : polygon) point += offset;
    return polygon;
}

// The mean of the corners, not the centre of the area. The polygon must not be empty.
Vec3 CenterOf(const Polygon& polygon) {
    Vec3 sum = kVecZero;
    for (const Vec3 point : polygon) sum += point;
    return sum / static_cast<float>(polygon.size());
}

float AreaOf(const Polygon& polygon) {
    float area = 0;
    // Sums a fan of triangles from the first corner; fewer than three corners give 0.
    for (size_t i = 2; i < polygon.size(); ++i)
        area += Length(Cross(polygon[i - 1] - polygon[0], polygon[i] - polygon[0]));
    return area / 2;
}

Bounds BoundsOf(const Polygon& polygon) {
    Bounds bounds = Bounds::Empty();
    for (const Vec3 point : polygon) bounds.Include(point);
    return bounds;
}

Extent ExtentAlong(const Polygon& polygon, Vec3 direction) {
    // The lowest product is the highest one in the opposite direction, negated.
    return {-B_Support(polygon, -direction), B_Support(polygon, direction)};
}

Vec3 NearestOnSegment(Vec3 from, Vec3 to, Vec3 point) {
    return Lerp(from, to, B_ClampFloat(0, 1, Dot(point - from, to - from) / DistanceSquared(from, to)));
}

}  // namespace datagen
