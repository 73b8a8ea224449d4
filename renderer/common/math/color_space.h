#pragma once

#include "base/math/color.h"

/// Luminance by the weights of Rec. 709.
constexpr float R_Luma(Vec3 rgb) { return Dot(rgb, {0.2126f, 0.7152f, 0.0722f}); }

constexpr float R_LargestChannel(Vec3 rgb) {
    const float redOrGreen = rgb.y > rgb.x ? rgb.y : rgb.x;
    return rgb.z > redOrGreen ? rgb.z : redOrGreen;
}

/// The sRGB transfer function and its inverse. Negative values give 0, and values from 1 up pass unchanged.
float R_SrgbToLinear(float encoded);
float R_LinearToSrgb(float linear);

/// Moves a colour toward its grey: all the way at 1.
ByteColor R_Desaturate(ByteColor color, float amount);
