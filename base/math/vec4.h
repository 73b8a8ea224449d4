#pragma once

#include <cstddef>

#include "base/math/vec3.h"

/// A point in homogeneous coordinates, or a plane as its normal and offset.
struct Vec4 {
    float x, y, z, w;

    constexpr float& operator[](size_t i) { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }
    constexpr const float& operator[](size_t i) const { return i == 0 ? x : i == 1 ? y : i == 2 ? z : w; }

    /// The four floats, for an interface that takes a pointer.
    float* data() { return reinterpret_cast<float*>(this); }
    const float* data() const { return reinterpret_cast<const float*>(this); }
    static constexpr Vec4 From(Vec3 v, float w) { return {v.x, v.y, v.z, w}; }

    constexpr Vec3 Xyz() const { return {x, y, z}; }

    friend constexpr bool operator==(const Vec4&, const Vec4&) = default;
    friend constexpr Vec4 operator+(const Vec4& a, const Vec4& b) {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Vec4 operator*(const Vec4& v, float scale) {
        return {v.x * scale, v.y * scale, v.z * scale, v.w * scale};
    }
};
static_assert(sizeof(Vec4) == 16);

constexpr float Dot(const Vec4& a, const Vec4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
