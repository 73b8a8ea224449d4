#pragma once

#include <array>

#include "base/math/vec3.h"

// Colour temperature and chromatic adaptation between two white points, for grading a picture warmer or cooler.

/// Rows of a 3 x 3 matrix.
using Matrix3 = std::array<Vec3, 3>;

constexpr Matrix3 kIdentityMatrix3 = {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}};

/// Light of a black body at that temperature, with a luminance of 1. Temperatures are clamped to 1667..25000 kelvin.
/// `minimumY` keeps the division by the chromaticity's y from blowing up.
Vec3 R_ColorTemperatureToXYZ(float kelvin, float minimumY);

/// Adapts colours lit by the source white so that they look as under the target white. A cone response whose
/// magnitude is at most `minimumResponse` is left unscaled.
Matrix3 R_AdaptWhitePoint(const Vec3& sourceXYZ, const Vec3& targetXYZ, float minimumResponse);

/// The white-point adaptation of a colour grade, between two temperatures in kelvin.
Matrix3 R_WhiteBalanceMatrix(float sourceKelvin, float targetKelvin);
