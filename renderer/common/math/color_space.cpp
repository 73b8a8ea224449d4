/*
 * Converts single channels between sRGB and linear light, and fades byte colours toward grey.
 */
#include "renderer/common/math/color_space.h"

#include <cmath>

namespace {

// The curve of IEC 61966-2-1: a straight piece near black, then a power.
constexpr float kToeSlope = 12.92f;
constexpr float kToeEndEncoded = 0.04045f;
constexpr float kToeEndLinear = 0.0031308f;
constexpr float kOffset = 0.055f;
constexpr float kExponent = 2.4f;

}  // namespace

float R_SrgbToLinear(float encoded) {
    // The negated test sends NaN to 0 as well.
    if (!(encoded > 0)) return 0;
    if (encoded >= 1) return encoded;
    // The pieces meet here: 0.04045 / 12.92 is about 0.0031308, the limit used by the inverse.
    if (encoded <= kToeEndEncoded) return encoded / kToeSlope;
    return std::pow((encoded + kOffset) / (1 + kOffset), kExponent);
}

float R_LinearToSrgb(float linear) {
    if (!(linear > 0)) return 0;
    if (linear >= 1) return linear;
    if (linear <= kToeEndLinear) return linear * kToeSlope;
    return (1 + kOffset) * std::pow(linear, 1 / kExponent) - kOffset;
}

// Works on the stored bytes without making them linear, and keeps alpha. At an amount of 1, (200,
// 100, 0) has a luma of 114.04, which all three channels take.
ByteColor R_Desaturate(ByteColor color, float amount) {
    const Vec3 rgb = {static_cast<float>(color.r), static_cast<float>(color.g), static_cast<float>(color.b)};
    const Vec3 mixed = rgb * (1 - amount) + Splat(R_Luma(rgb) * amount);
    return {B_FloatToByte(mixed.x), B_FloatToByte(mixed.y), B_FloatToByte(mixed.z), color.a};
}
