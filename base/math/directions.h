#pragma once

#include "base/math/vec3.h"

// An event carries a direction as one byte: an index into a table of unit vectors spread over the sphere.

constexpr int kDirectionCount = 162;

/// The index of the nearest direction; 0 for the zero vector.
int B_DirectionIndex(Vec3 direction);
/// The zero vector for an index outside the table.
Vec3 B_DirFromByte(int index);
