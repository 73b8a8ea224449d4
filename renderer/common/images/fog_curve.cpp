#include "renderer/common/images/fog_curve.h"

#include <array>

#include "abi/common/cvar.h"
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
const CvarRecord* fogMode = nullptr;

/// The exact curve that the table samples.
float AnalyticFog(float distance) {
    if (!(distance > 0)) return 0;
    const float cover = kDistanceScale * distance;
    return cover >= 1 ? 1 : B_Sqrt(cover);
}

}  // namespace

void R_InitHalfPowerTable() {
    for (int i = 0; i <= kLastStep; ++i) halfPowers[i] = B_Sqrt(static_cast<float>(i) / kLastStep);
}

void R_UseFogModeSetting(const CvarRecord* mode) { fogMode = mode; }

float R_FogCurveValue(float s, float t) {
    s -= kClearDistance;
    if (s < 0 || t < kSurfaceDepth) return 0;
    if (t < kFullDepth) s *= (t - kSurfaceDepth) / (kFullDepth - kSurfaceDepth);
    if (fogMode && fogMode->integer) return AnalyticFog(s);
    return halfPowers[B_FloatToByte(kDistanceScale * s * kLastStep)];
}
