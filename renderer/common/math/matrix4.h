#pragma once

#include <array>

#include "base/math/axis.h"
#include "base/math/vec4.h"

/// Column-major, as graphics interfaces take it: the element of a row and a column is at column * 4 + row.
using Matrix4 = std::array<float, 16>;

constexpr Matrix4 kIdentityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

constexpr Vec4 operator*(const Matrix4& m, const Vec4& v) {
    const auto row = [&](size_t i) { return m[i] * v.x + m[4 + i] * v.y + m[8 + i] * v.z + m[12 + i] * v.w; };
    return {row(0), row(1), row(2), row(3)};
}

constexpr Vec4 R_MatrixRow(const Matrix4& m, size_t row) { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
constexpr void R_SetMatrixRow(Matrix4& m, size_t row, const Vec4& values) {
    for (size_t column = 0; column < 4; ++column) m[4 * column + row] = values[column];
}

/// The matrix that applies `first` and then `second`.
Matrix4 R_MultiplyMatrix4(const Matrix4& first, const Matrix4& second);

/// From an object's own space into the space that it is placed in.
Matrix4 R_PlacementMatrix(Vec3 origin, const Axis& axis);
/// R_MultiplyMatrix4(R_PlacementMatrix(origin, axis), second), value for value, without building the placement.
Matrix4 R_PlacedMatrix(Vec3 origin, const Axis& axis, const Matrix4& second);
/// From the world into the space of an eye that looks down -z with y up.
Matrix4 R_ViewMatrix(Vec3 origin, const Axis& axis);
Matrix4 R_OrthoMatrix(float left, float right, float bottom, float top, float nearPlane, float farPlane);

/// Sets the terms of a perspective projection that map these distances onto -1..1.
void R_SetPerspectiveDepth(Matrix4& projection, float nearPlane, float farPlane);
