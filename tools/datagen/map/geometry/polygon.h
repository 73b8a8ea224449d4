#pragma once

#include <vector>

#include "base/math/bounds.h"
#include "base/math/plane.h"

namespace datagen {

/// The corners of a flat convex shape, clockwise as seen from its front. Empty when nothing is left of it.
using Polygon = std::vector<Vec3>;

/// A point nearer than this to a plane lies on it.
constexpr float kOnPlane = 0.04f;
/// No map reaches further from the origin.
constexpr float kWorldReach = 8192;

/// The two directions in which a picture lies on a plane: upright on walls and slopes, north up on floors.
struct PlaneAxes {
    Vec3 right;
    Vec3 down;
};
PlaneAxes AxesOf(Vec3 normal);

inline ClipPlane Flipped(const ClipPlane& plane) { return B_MakePlane(kVecZero - plane.normal, 0 - plane.dist); }
bool SamePlane(const ClipPlane& a, const ClipPlane& b);
/// Moves coordinates that are nearly whole numbers onto them.
Vec3 Snapped(Vec3 point);

/// A square on the plane that is larger than any map.
Polygon WholePlane(const ClipPlane& plane);

enum class PlaneSide { kOn, kFront, kBack, kBoth };
PlaneSide Classify(const Polygon& polygon, const ClipPlane& plane);

/// The parts on one side of a plane. A polygon that lies on the plane has neither.
Polygon FrontPart(const Polygon& polygon, const ClipPlane& plane);
inline Polygon BackPart(const Polygon& polygon, const ClipPlane& plane) { return FrontPart(polygon, Flipped(plane)); }

Polygon Moved(Polygon polygon, Vec3 offset);
Vec3 CenterOf(const Polygon& polygon);
float AreaOf(const Polygon& polygon);
Bounds BoundsOf(const Polygon& polygon);

/// The lowest and highest dot product of the points with a direction.
struct Extent {
    float low;
    float high;

    float Size() const { return high - low; }
};
Extent ExtentAlong(const Polygon& polygon, Vec3 direction);

Vec3 NearestOnSegment(Vec3 from, Vec3 to, Vec3 point);

}  // namespace datagen
