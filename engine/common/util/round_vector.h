#pragma once

#include <cmath>

#include "base/math/vec3.h"

/// Rounds each component to the nearest integer, a half to the even one.
inline void Com_RoundVector(Vec3& vector) {
    for (int axis = 0; axis < 3; ++axis) vector[axis] = std::nearbyint(vector[axis]);
}
