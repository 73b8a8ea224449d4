#pragma once

#include <array>

#include "renderer/common/world/global_fog.h"
#include "renderer/vulkan/api/vulkan.h"

// What the mid-frame passes compute before they draw: whether the scene may be graded and the global fog overlay's
// constants.

/// The scene is graded only with r_fbo on and drawn into half floats; r_hdr and r_colorGrade decide the rest.
bool rtx_scene_gradable(bool fbo, VkFormat scene_format);

/// A colour component from sRGB to linear light, 0..1.
float rtx_srgb_to_linear(float value);

/// What the fog overlay depends on besides the map's fog.
struct rtx_fog_view {
    /// r_globalFogStrength, 1 when the setting is missing.
    float strength;
    float near_distance;
    float far_distance;
    bool hdr;
    int overbright_bits;
    /// r_tonemapExposure, when the setting exists.
    bool has_exposure;
    float exposure;
};

/// The fog overlay's push constants, in the shader's order: colour, opacity, start, end, density, mode, near, far,
/// sky, and a last word that is always 1. All are floats, as the shader reads them.
using rtx_fog_constants = std::array<float, 12>;
/// False when the overlay would change nothing or cannot be drawn: no opacity, no density, or no depth range.
bool rtx_global_fog_constants(const GlobalFogSettings& fog, const rtx_fog_view& view, rtx_fog_constants& out);
