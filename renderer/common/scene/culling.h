#pragma once

#include "renderer/common/scene/front_end.h"

// Tests against the sides of the current view. With r_nocull set, everything is clipped.

CullResult R_CullWorldSphere(Vec3 center, float radius);
/// These two take the current entity's space.
CullResult R_CullEntitySphere(Vec3 center, float radius);
CullResult R_CullEntityBox(const Bounds& bounds);
CullResult R_CullDynamicLight(const DynamicLight& light);

/// The convex hull of some points of the world against any planes. This one ignores r_nocull.
CullResult R_CullPoints(std::span<const Vec3> points, std::span<const ClipPlane> planes);
