#include "renderer/common/math/matrix4.h"

namespace {

Matrix4 FromColumns(const Vec4& a, const Vec4& b, const Vec4& c, const Vec4& d) {
    return {a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w, c.x, c.y, c.z, c.w, d.x, d.y, d.z, d.w};
}

Vec4 Column(const Matrix4& m, size_t index) {
    return {m[4 * index], m[4 * index + 1], m[4 * index + 2], m[4 * index + 3]};
}

}  // namespace

Matrix4 R_MultiplyMatrix4(const Matrix4& first, const Matrix4& second) {
    return FromColumns(second * Column(first, 0), second * Column(first, 1), second * Column(first, 2),
                       second * Column(first, 3));
}

Matrix4 R_PlacementMatrix(Vec3 origin, const Axis& axis) {
    return FromColumns(Vec4::From(axis[0], 0), Vec4::From(axis[1], 0), Vec4::From(axis[2], 0), Vec4::From(origin, 1));
}

Matrix4 R_ViewMatrix(Vec3 origin, const Axis& axis) {
    const Axis eyeAxis = {-axis[kAxisLeft], axis[kAxisUp], -axis[kAxisForward]};
    return R_PlacementMatrix(-B_VecRotate(origin, eyeAxis), Transposed(eyeAxis));
}

Matrix4 R_OrthoMatrix(float left, float right, float bottom, float top, float nearPlane, float farPlane) {
    const float width = right - left;
    const float height = top - bottom;
    const float depth = farPlane - nearPlane;
    return FromColumns({2 / width, 0, 0, 0}, {0, 2 / height, 0, 0}, {0, 0, -2 / depth, 0},
                       {-(right + left) / width, -(top + bottom) / height, -(farPlane + nearPlane) / depth, 1});
}

void R_SetPerspectiveDepth(Matrix4& projection, float nearPlane, float farPlane) {
    const float depth = farPlane - nearPlane;
    R_SetMatrixRow(projection, 2, {0, 0, -(farPlane + nearPlane) / depth, -2 * farPlane * nearPlane / depth});
}
