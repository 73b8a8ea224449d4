#include "renderer/rtx/post/post_rules.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr VkFormat kGradedSceneFormat = VK_FORMAT_R16G16B16A16_SFLOAT;
constexpr float kMinExposure = 0.1f;
constexpr float kMaxExposure = 8.0f;

// The sRGB transfer curve.
constexpr float kLinearSegmentEnd = 0.04045f;
constexpr float kLinearSlope = 12.92f;
constexpr float kCurveOffset = 0.055f;
constexpr float kCurveScale = 1.055f;
constexpr float kCurveGamma = 2.4f;

float Exposure(const rtx_fog_view& view) {
    const float overbright = std::ldexp(1.0f, view.overbright_bits);
    if (!view.hdr || !view.has_exposure) return overbright;
    return overbright * std::clamp(view.exposure, kMinExposure, kMaxExposure);
}

}  // namespace

bool rtx_scene_gradable(bool fbo, VkFormat scene_format) { return fbo && scene_format == kGradedSceneFormat; }

float rtx_srgb_to_linear(float value) {
    if (value <= 0.0f) return 0.0f;
    if (value <= kLinearSegmentEnd) return value / kLinearSlope;
    if (value < 1.0f) return std::pow((value + kCurveOffset) / kCurveScale, kCurveGamma);
    return 1.0f;
}

bool rtx_global_fog_constants(const GlobalFogSettings& fog, const rtx_fog_view& view, rtx_fog_constants& out) {
    const float opacity = std::clamp(view.strength * fog.opacity, 0.0f, 1.0f);
    if (opacity <= 0.0f || fog.density <= 0.0f) return false;
    if (view.near_distance <= 0.0f || view.near_distance >= view.far_distance) return false;
    const float exposure = Exposure(view);
    const float scale = exposure > 0.0f ? 1.0f / exposure : 1.0f;
    Vec3 color = fog.color;
    if (view.hdr) color = {rtx_srgb_to_linear(color.x), rtx_srgb_to_linear(color.y), rtx_srgb_to_linear(color.z)};
    out = {color.x * scale,
           color.y * scale,
           color.z * scale,
           opacity,
           fog.start,
           fog.end,
           fog.density,
           static_cast<float>(fog.mode),
           view.near_distance,
           view.far_distance,
           fog.coversSky ? 1.0f : 0.0f,
           1.0f};
    return true;
}
