#include "renderer/common/images/fog_curve.h"

#include <array>

#include "base/math/scalar.h"

namespace {

/// The fog image's first column and its first and last rows are margins, which clamping repeats.
constexpr float kClearDistance = 1.0f / 512;
constexpr float kSurfaceDepth = 1.0f / 32;
constexpr float kFullDepth = 31.0f / 32;
/// The fog is opaque after an eighth of the image, so that far vertices still interpolate well.
constexpr float kDistanceScale = 8;

constexpr int kLastStep = 255;
std::array<float, kLastStep + 1> halfPowers;

}  // namespace

void R_InitHalfPowerTable() {
    for (int i = 0; i <= kLastStep; ++i) halfPowers[i] = B_Sqrt(static_cast<float>(i) / kLastStep);
}

float R_FogCurveValue(float s, float t) {
    s -= kClearDistance;
    if (s < 0 || t < kSurfaceDepth) return 0;
    if (t < kFullDepth) s *= (t - kSurfaceDepth) / (kFullDepth - kSurfaceDepth);
    return halfPowers[B_FloatToByte(kDistanceScale * s * kLastStep)];
}
