#pragma once

#include "base/math/axis.h"

/// Of one skeleton.
constexpr int kMaxBones = 128;

/// Turns, scales and moves points. The axes are the columns of its matrix, and the origin is the fourth.
struct BoneMatrix {
    Axis axis;
    Vec3 origin;

    constexpr Vec3 Rotate(Vec3 direction) const { return B_VecFromLocal(direction, axis); }
    constexpr Vec3 Apply(Vec3 point) const { return Rotate(point) + origin; }

    /// What carries normals along, but for their length.
    constexpr Axis Cofactors() const {
        return {Cross(axis[1], axis[2]), Cross(axis[2], axis[0]), Cross(axis[0], axis[1])};
    }

    /// All zeros for a matrix that flattens space.
    constexpr BoneMatrix Inverse() const {
        const Axis cofactors = Cofactors();
        const float determinant = Dot(axis[0], cofactors[0]);
        if (determinant == 0) return {};
        return BoneMatrix{Transposed(cofactors), -B_VecRotate(origin, cofactors)} * (1 / determinant);
    }

    /// Applies `inner` first.
    friend constexpr BoneMatrix operator*(const BoneMatrix& outer, const BoneMatrix& inner) {
        return {B_Matrix3Multiply(inner.axis, outer.axis), outer.Apply(inner.origin)};
    }
    friend constexpr BoneMatrix operator*(const BoneMatrix& m, float weight) {
        return {{m.axis[0] * weight, m.axis[1] * weight, m.axis[2] * weight}, m.origin * weight};
    }
    friend constexpr BoneMatrix operator+(const BoneMatrix& a, const BoneMatrix& b) {
        return {{a.axis[0] + b.axis[0], a.axis[1] + b.axis[1], a.axis[2] + b.axis[2]}, a.origin + b.origin};
    }
};

constexpr BoneMatrix kIdentityBone = {kIdentityAxis, kVecZero};

/// Element by element, so the axes shrink on the way.
constexpr BoneMatrix Lerp(const BoneMatrix& from, const BoneMatrix& to, float fraction) {
    return from * (1 - fraction) + to * fraction;
}
