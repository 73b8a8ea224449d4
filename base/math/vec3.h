#pragma once

#include <cstddef>

#include "base/math/scalar.h"

/// A point, a direction or three angles. Trivial, so `Vec3 v;` is not initialised and `Vec3{}` is zero.
struct Vec3 {
    float x, y, z;

    constexpr float& operator[](size_t axis) { return axis == 0 ? x : axis == 1 ? y : z; }
    constexpr const float& operator[](size_t axis) const { return axis == 0 ? x : axis == 1 ? y : z; }

    /// The three floats, for an interface that takes a pointer.
    float* data() { return reinterpret_cast<float*>(this); }
    const float* data() const { return reinterpret_cast<const float*>(this); }
    static constexpr Vec3 From(const float* values) { return {values[0], values[1], values[2]}; }

    friend constexpr bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
    friend constexpr Vec3 operator-(Vec3 v) { return {-v.x, -v.y, -v.z}; }
    friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vec3 operator*(Vec3 v, float scale) { return {v.x * scale, v.y * scale, v.z * scale}; }
    friend constexpr Vec3 operator*(float scale, Vec3 v) { return v * scale; }
    friend constexpr Vec3 operator/(Vec3 v, float divisor) { return {v.x / divisor, v.y / divisor, v.z / divisor}; }
    constexpr Vec3& operator+=(Vec3 other) { return *this = *this + other; }
    constexpr Vec3& operator-=(Vec3 other) { return *this = *this - other; }
    constexpr Vec3& operator*=(float scale) { return *this = *this * scale; }
    constexpr Vec3& operator/=(float divisor) { return *this = *this / divisor; }
};
static_assert(sizeof(Vec3) == 12);

constexpr Vec3 kVecZero = {0, 0, 0};
constexpr Vec3 kVecUp = {0, 0, 1};

/// The same value on all three axes.
constexpr Vec3 Splat(float value) { return {value, value, value}; }
/// The vector without its height.
constexpr Vec3 Horizontal(Vec3 v) { return {v.x, v.y, 0}; }

constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
constexpr Vec3 Lerp(Vec3 from, Vec3 to, float fraction) { return from + (to - from) * fraction; }

/// These work on each axis by itself.
constexpr Vec3 Multiply(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr Vec3 Min(Vec3 a, Vec3 b) { return {b.x < a.x ? b.x : a.x, b.y < a.y ? b.y : a.y, b.z < a.z ? b.z : a.z}; }
constexpr Vec3 Max(Vec3 a, Vec3 b) { return {b.x > a.x ? b.x : a.x, b.y > a.y ? b.y : a.y, b.z > a.z ? b.z : a.z}; }
constexpr Vec3 Abs(Vec3 v) { return {B_AbsFloat(v.x), B_AbsFloat(v.y), B_AbsFloat(v.z)}; }
inline Vec3 Rounded(Vec3 v) { return {B_Round(v.x), B_Round(v.y), B_Round(v.z)}; }
inline Vec3 Truncated(Vec3 v) { return {__builtin_truncf(v.x), __builtin_truncf(v.y), __builtin_truncf(v.z)}; }
constexpr bool IsFinite(Vec3 v) { return B_IsFinite(v.x) && B_IsFinite(v.y) && B_IsFinite(v.z); }

constexpr float LengthSquared(Vec3 v) { return Dot(v, v); }
inline float Length(Vec3 v) { return B_Sqrt(Dot(v, v)); }
constexpr float DistanceSquared(Vec3 a, Vec3 b) { return LengthSquared(a - b); }
inline float Distance(Vec3 a, Vec3 b) { return Length(a - b); }

/// Scales to unit length and returns the former length. A zero vector stays zero.
inline float B_VecNormalize(Vec3& v) {
    const float length = Length(v);
    if (length != 0) v *= 1 / length;
    return length;
}

/// The unit vector of the same direction, or zero.
inline Vec3 Normalized(Vec3 v) {
    B_VecNormalize(v);
    return v;
}
