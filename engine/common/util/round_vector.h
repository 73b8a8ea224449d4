#pragma once

#include "base/math/vec3.h"

/// Rounds each component to the nearest integer, a half to the even one.
inline void Com_RoundVector(Vec3& vector) { vector = Rounded(vector); }
