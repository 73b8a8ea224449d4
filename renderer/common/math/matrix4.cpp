/*
 * Builds and combines column-major 4x4 matrices for placing objects, viewing and projecting.
 * Vectors are columns multiplied from the right, so the matrix applied later stands on the left of
 * a product. R_PlacedMatrix takes a shorter way with SSE, while the other functions use plain
 * arithmetic.
 */
#include "renderer/common/math/matrix4.h"

#include <xmmintrin.h>

namespace {

struct Columns {
    __m128 x, y, z, w;
};

// Unaligned loads, because a std::array of floats promises no 16-byte alignment.
Columns LoadColumns(const Matrix4& m) {
    return {_mm_loadu_ps(&m[0]), _mm_loadu_ps(&m[4]), _mm_loadu_ps(&m[8]), _mm_loadu_ps(&m[12])};
}

/// The matrix times (v, w), all four rows at once, with the products and sums of operator*.
__m128 Transform(const Columns& m, Vec3 v, float w) {
    const __m128 xy = _mm_add_ps(_mm_mul_ps(m.x, _mm_set1_ps(v.x)), _mm_mul_ps(m.y, _mm_set1_ps(v.y)));
    // Adds in the order x, y, z, w, as operator* does; another grouping could round differently
    // and break the exact match that R_PlacedMatrix promises.
    return _mm_add_ps(_mm_add_ps(xy, _mm_mul_ps(m.z, _mm_set1_ps(v.z))), _mm_mul_ps(m.w, _mm_set1_ps(w)));
}

Matrix4 FromColumns(const Vec4& a, const Vec4& b, const Vec4& c, const Vec4& d) {
    return {a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w, c.x, c.y, c.z, c.w, d.x, d.y, d.z, d.w};
}

Vec4 Column(const Matrix4& m, size_t index) {
    return {m[4 * index], m[4 * index + 1], m[4 * index + 2], m[4 * index + 3]};
}

}  // namespace

Matrix4 R_MultiplyMatrix4(const Matrix4& first, const Matrix4& second) {
    // The product is second * first: each column of the first matrix is sent through the second.
    return FromColumns(second * Column(first, 0), second * Column(first, 1), second * Column(first, 2),
                       second * Column(first, 3));
}

Matrix4 R_PlacementMatrix(Vec3 origin, const Axis& axis) {
    return FromColumns(Vec4::From(axis[0], 0), Vec4::From(axis[1], 0), Vec4::From(axis[2], 0), Vec4::From(origin, 1));
}

Matrix4 R_PlacedMatrix(Vec3 origin, const Axis& axis, const Matrix4& second) {
    // The placement's columns are the axes, which move nothing, and the origin, which does.
    constexpr float kDirection = 0, kPoint = 1;
    const Columns columns = LoadColumns(second);
    Matrix4 placed;
    for (size_t i = 0; i < axis.size(); ++i) _mm_storeu_ps(&placed[4 * i], Transform(columns, axis[i], kDirection));
    _mm_storeu_ps(&placed[12], Transform(columns, origin, kPoint));
    return placed;
}

Matrix4 R_ViewMatrix(Vec3 origin, const Axis& axis) {
    // The eye's x points right, its y up and its z backward, hence the two negated axes.
    const Axis eyeAxis = {-axis[kAxisLeft], axis[kAxisUp], -axis[kAxisForward]};
    // Inverts the camera's placement by transposing the rotation and turning the negated origin
    // into eye space. This holds only for perpendicular axes of unit length.
    return R_PlacementMatrix(-B_VecRotate(origin, eyeAxis), Transposed(eyeAxis));
}

// Opposite planes must differ, or the divisions are by zero. A z of -nearPlane maps to -1 and a z
// of -farPlane to 1.
Matrix4 R_OrthoMatrix(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    const float width = right - left;
    const float height = top - bottom;
    const float depth = farPlane - nearPlane;
    return FromColumns({2 / width, 0, 0, 0}, {0, 2 / height, 0, 0}, {0, 0, -2 / depth, 0},
                       {-(right + left) / width, -(top + bottom) / height, -(farPlane + nearPlane) / depth, 1});
}

// Replaces the depth row alone and counts on the last row giving w = -z. For distances 4 and 12
// the terms are -2 and -12: z = -4 gives -4 / 4 = -1, and z = -12 gives 12 / 12 = 1.
void R_SetPerspectiveDepth(Matrix4& projection, float nearPlane, float farPlane) {
    const float depth = farPlane - nearPlane;
    R_SetMatrixRow(projection, 2, {0, 0, -(farPlane + nearPlane) / depth, -2 * farPlane * nearPlane / depth});
}
