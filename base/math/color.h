/*
 * Holds colours in two forms, as floats for arithmetic and as bytes for compact storage, and
 * converts between them. ToColor and ToByteColor scale by 255, and Lerp blends in the float form.
 * Both structs are plain values whose checked sizes rule out padding.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/math/vec3.h"

/// A colour with its opacity, each in 0..1.
struct Color {
    float r, g, b, a;

    // Any index above 2 gives the opacity.
    constexpr float& operator[](size_t channel) { return channel == 0 ? r : channel == 1 ? g : channel == 2 ? b : a; }
    constexpr float operator[](size_t channel) const {
        return channel == 0 ? r : channel == 1 ? g : channel == 2 ? b : a;
    }

    /// The four floats, for an interface that takes a pointer.
    float* data() { return reinterpret_cast<float*>(this); }
    const float* data() const { return reinterpret_cast<const float*>(this); }
    // `values` must point to at least four floats, in the order r, g, b, a.
    static constexpr Color From(const float* values) { return {values[0], values[1], values[2], values[3]}; }
    static constexpr Color FromRgb(Vec3 rgb, float alpha = 1) { return {rgb.x, rgb.y, rgb.z, alpha}; }

    constexpr Vec3 Rgb() const { return {r, g, b}; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    friend constexpr bool operator==(const Color&, const Color&) = default;
};
static_assert(sizeof(Color) == 16);

/// A colour with its opacity, each in 0..255.
struct ByteColor {
    uint8_t r, g, b, a;

    constexpr uint8_t& operator[](size_t channel) { return channel == 0 ? r : channel == 1 ? g : channel == 2 ? b : a; }
    constexpr uint8_t operator[](size_t channel) const {
        return channel == 0 ? r : channel == 1 ? g : channel == 2 ? b : a;
    }

    /// From 0xRRGGBBAA, the form that colour cvars hold.
    static constexpr ByteColor FromPacked(uint32_t packed) {
        // Each cast keeps the lowest eight bits of what was shifted down: 0xFF8000C0 gives 255,
        // 128, 0, 192.
        return {static_cast<uint8_t>(packed >> 24), static_cast<uint8_t>(packed >> 16),
                static_cast<uint8_t>(packed >> 8), static_cast<uint8_t>(packed)};
    }

    friend constexpr bool operator==(const ByteColor&, const ByteColor&) = default;
};
static_assert(sizeof(ByteColor) == 4);

constexpr Color kColorBlack = {0, 0, 0, 1};
constexpr Color kColorWhite = {1, 1, 1, 1};
constexpr ByteColor kByteColorWhite = {255, 255, 255, 255};

constexpr Color ToColor(ByteColor c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
constexpr ByteColor ToByteColor(const Color& c) {
    // The product is truncated, not rounded, so 0.5 becomes 127. Channels outside 0..1 end at 0 or
    // 255.
    return {B_FloatToByte(c.r * 255), B_FloatToByte(c.g * 255), B_FloatToByte(c.b * 255), B_FloatToByte(c.a * 255)};
}

constexpr Color Lerp(const Color& from, const Color& to, float fraction) {
    // Opacity is blended separately and does not weight the colour. The fraction is not limited,
    // so one outside 0..1 overshoots.
    return Color::FromRgb(Lerp(from.Rgb(), to.Rgb(), fraction), Lerp(from.a, to.a, fraction));
}
