/*
 * Builds the matrix that shifts colours from one white to another, both given as colour
 * temperatures. A temperature becomes a chromaticity on the Planckian locus, then an XYZ white
 * with Y = 1. The two whites are compared as cone responses, and their ratios are wrapped between
 * the Bradford matrix and its inverse. The result is for XYZ colours, not RGB.
 */
#include "renderer/common/math/white_balance.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMinKelvin = 1667;
constexpr float kMaxKelvin = 25000;
/// Where the approximations of the Planckian locus change their polynomials.
constexpr float kWarmLimit = 4000;
constexpr float kVeryWarmLimit = 2222;

/// The white of a standard daylight display, for a locus point that cannot be divided by.
constexpr Vec3 kD65White = {0.95047f, 1, 1.08883f};

/// From XYZ to the responses of the eye's three cones, and back.
constexpr Matrix3 kBradford = {Vec3{0.8951f, 0.2664f, -0.1614f}, Vec3{-0.7502f, 1.7135f, 0.0367f},
                               Vec3{0.0389f, -0.0685f, 1.0296f}};
constexpr Matrix3 kInverseBradford = {Vec3{0.9869929f, -0.1470543f, 0.1599627f},
                                      Vec3{0.4323053f, 0.5183603f, 0.0492912f},
                                      Vec3{-0.0085287f, 0.0400428f, 0.9684867f}};

Vec3 Transform(const Matrix3& matrix, const Vec3& value) {
    return {Dot(matrix[0], value), Dot(matrix[1], value), Dot(matrix[2], value)};
}

// Relies on the caller's clamp, which keeps t well away from zero.
float ChromaticityX(float t) {
    const float t2 = t * t, t3 = t2 * t;
    if (t <= kWarmLimit) return -266123904.0f / t3 - 234358.0f / t2 + 877.6956f / t + 0.17991f;
    return -3025846784.0f / t3 + 2107038.0f / t2 + 222.6347f / t + 0.24039f;
}

// Takes the x that ChromaticityX gave for the same temperature; t itself only picks the
// polynomial.
float ChromaticityY(float t, float x) {
    const float x2 = x * x, x3 = x2 * x;
    if (t < kVeryWarmLimit) return -1.1063814f * x3 - 1.3481102f * x2 + 2.1855583f * x - 0.20219684f;
    if (t < kWarmLimit) return -0.9549476f * x3 - 1.3741859f * x2 + 2.0913701f * x - 0.16748866f;
    return 3.081758f * x3 - 5.873387f * x2 + 3.7511299f * x - 0.37001482f;
}

}  // namespace

Vec3 R_ColorTemperatureToXYZ(float kelvin, float minimumY) {
    const float t = std::clamp(kelvin, kMinKelvin, kMaxKelvin);
    const float x = ChromaticityX(t);
    const float y = ChromaticityY(t, x);
    // Catches a y too small to divide by before the next line does so.
    if (y <= minimumY) return kD65White;
    // Scales the white to Y = 1. At 6500 K, x is about 0.3135 and y about 0.3237, which gives
    // roughly (0.969, 1, 1.121).
    return {x / y, 1, (1 - x - y) / y};
}

Matrix3 R_AdaptWhitePoint(const Vec3& sourceXYZ, const Vec3& targetXYZ, float minimumResponse) {
    const Vec3 source = Transform(kBradford, sourceXYZ);
    const Vec3 target = Transform(kBradford, targetXYZ);
    Vec3 ratio;
    for (int cone = 0; cone < 3; ++cone) {
        // A cone whose source response is near zero keeps a ratio of 1, which leaves it unscaled
        // instead of blowing up.
        ratio[cone] = std::abs(source[cone]) > minimumResponse ? target[cone] / source[cone] : 1;
    }
    Matrix3 result;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            float sum = 0;
            // Multiplies inverse, diagonal ratios and Bradford matrix in one sum. Equal whites
            // have ratios of 1, so the result is the identity up to rounding.
            for (int k = 0; k < 3; ++k) sum += kInverseBradford[row][k] * ratio[k] * kBradford[k][column];
            result[row][column] = sum;
        }
    }
    return result;
}

Matrix3 R_WhiteBalanceMatrix(float sourceKelvin, float targetKelvin) {
    /// Keeps a chromaticity's y and a cone response away from zero.
    constexpr float kMinimumWhiteY = 0.0001f;
    return R_AdaptWhitePoint(R_ColorTemperatureToXYZ(sourceKelvin, kMinimumWhiteY),
                             R_ColorTemperatureToXYZ(targetKelvin, kMinimumWhiteY), kMinimumWhiteY);
}
