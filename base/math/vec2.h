/*
 * Gives a pair of floats arithmetic by value, one axis at a time, and a linear blend built from
 * those operators.
 */
#pragma once

#include <cstddef>

/// A point on the screen or in a texture.
struct Vec2 {
    float x, y;

    // Any index other than 0 gives y.
    constexpr float& operator[](size_t axis) { return axis == 0 ? x : y; }
    constexpr const float& operator[](size_t axis) const { return axis == 0 ? x : y; }

    friend constexpr bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
    friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vec2 operator*(Vec2 v, float scale) { return {v.x * scale, v.y * scale}; }
    constexpr Vec2& operator+=(Vec2 other) { return *this = *this + other; }
};
static_assert(sizeof(Vec2) == 8);

// The fraction is not limited to 0..1. From {0, 0} to {8, 4}, 0.25 gives {2, 1}.
constexpr Vec2 Lerp(Vec2 from, Vec2 to, float fraction) { return from + (to - from) * fraction; }
