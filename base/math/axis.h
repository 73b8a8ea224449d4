#pragma once

#include <array>

#include "base/math/vec3.h"

/// An orientation as three vectors, forward, left and up: the rows of a 3 x 3 matrix.
using Axis = std::array<Vec3, 3>;

enum AxisIndex { kAxisForward, kAxisLeft, kAxisUp };

constexpr Axis kIdentityAxis = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

Axis B_AxisFromAngles(Vec3 angles);
/// An orientation that looks along a unit direction, rolled by some degrees.
Axis B_AxisFromDirection(Vec3 forward, float roll);

/// From the outer frame into the axis's own: the vector's share along each row.
constexpr Vec3 B_VecRotate(Vec3 v, const Axis& axis) { return {Dot(v, axis[0]), Dot(v, axis[1]), Dot(v, axis[2])}; }
/// From the axis's own frame into the outer one.
constexpr Vec3 B_VecFromLocal(Vec3 v, const Axis& axis) { return axis[0] * v.x + axis[1] * v.y + axis[2] * v.z; }

constexpr Axis B_Matrix3Multiply(const Axis& a, const Axis& b) {
    return {B_VecFromLocal(a[0], b), B_VecFromLocal(a[1], b), B_VecFromLocal(a[2], b)};
}

constexpr Axis Transposed(const Axis& m) {
    return {{{m[0].x, m[1].x, m[2].x}, {m[0].y, m[1].y, m[2].y}, {m[0].z, m[1].z, m[2].z}}};
}

/// A unit vector at right angles to a direction, made from the world axis that is furthest from it.
void B_MakePerpendicular(Vec3& out, Vec3 direction);

/// Two unit vectors at right angles to a unit direction and to each other.
struct NormalBasis {
    Vec3 first;
    Vec3 second;
};
NormalBasis B_MakeNormalBasis(Vec3 normal);

/// Turns a point about a unit direction, counter-clockwise as seen from where the direction points.
Vec3 B_RotateAroundDirection(Vec3 direction, Vec3 point, float degrees);
