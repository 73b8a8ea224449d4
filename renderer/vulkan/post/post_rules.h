#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "abi/world/contents.h"
#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/post/post_pipelines.h"

// The constants of the full-screen pipelines, from the settings alone. Nothing here touches a device.

constexpr int kPostSpecConstantCount = 46;
using vk_post_spec_words = std::array<uint32_t, kPostSpecConstantCount>;

/// The largest value of each colour channel of a presented format; none for a format the dither does not know.
struct vk_channel_maxima {
    uint32_t red, green, blue;
};
std::optional<vk_channel_maxima> vk_format_channel_maxima(VkFormat format);
/// What the dither assumes for a format it does not know.
constexpr vk_channel_maxima kDefaultChannelMaxima = {255, 255, 255};

/// Rows of the white-balance matrix.
using vk_matrix3 = std::array<std::array<float, 3>, 3>;

/// The settings that the constants are made from, read once for the whole set. A setting the engine does not have
/// is given its default.
struct vk_post_settings {
    float gamma;
    int overbright_bits;
    float greyscale;
    float bloom_threshold;
    float bloom_intensity;
    int bloom_threshold_mode;
    int bloom_modulate;
    int dither;
    vk_channel_maxima channels;
    bool hdr_output;
    float paper_white;
    float max_luminance;
    /// 0 when the display does not say.
    float display_peak;
    /// r_hdr > 0: the scene is drawn in linear light.
    bool scene_linear;
    int tonemap;
    float exposure;
    float soft_knee;
    int color_grade;
    /// What a module asks of the scene beyond linear light before it grades it (its chain, its colour format) holds;
    /// this module asks nothing more.
    bool scene_gradable = true;
    std::string_view lift, grade_gamma, gain;
    /// Of the grade's white points, as R_WhiteBalanceMatrix gives it.
    vk_matrix3 white_balance;
    /// Of the colour-grade table, when one is asked for.
    int lut_size;
    float lut_scale;
    bool crt;
    float crt_amount;
    float crt_scanlines;
    float crt_mask;
    float crt_curvature;
    float crt_chromatic;
};

/// r_colorGrade as the programs and the grade's table use it: 0 without linear light or a gradable scene, else 0..3.
int vk_color_grade_mode(const vk_post_settings& settings);
/// The grade uses lift, gamma, gain and the white balance.
bool vk_grade_balances(int mode);
/// The grade uses the table.
bool vk_grade_uses_lut(int mode);

vk_post_spec_words vk_post_spec_constants(vk_post_kind kind, const vk_post_settings& settings);

/// The sizes of the bloom chain's blur levels: each half of the one before, from the capture size.
struct vk_blur_level {
    uint32_t width, height;
};
std::array<vk_blur_level, kBlurPassCount / 2> vk_blur_levels(uint32_t capture_width, uint32_t capture_height);

// The passes inside the scene.

/// How a liquid looks from inside it.
struct vk_liquid_view {
    /// Scales the warp.
    float warp_factor;
    /// Of the fog through the scene's depth.
    float density;
    /// Before it is brought into the scene's colour space.
    std::array<float, 3> tint;
};
/// Lava before slime before water.
const vk_liquid_view& vk_liquid_view(int32_t contents);

/// r_underwaterWarp, r_underwaterDispersion, r_underwaterFog and r_underwaterVignette.
struct vk_underwater_settings {
    float warp, dispersion, fog, vignette;
};

/// The underwater view of a frame, by the liquid and how far the view has turned to it (0..1).
struct vk_underwater_look {
    float amount;
    int32_t contents;
    /// How far the waves move the picture, in pixels of the render height.
    float warp_pixels;
    float dispersion;
    float fog;
    float vignette;
};
vk_underwater_look vk_underwater_look_of(int32_t contents, float amount, const vk_underwater_settings& settings,
                                         uint32_t render_height);

/// The world's cel outline, from its settings; a missing one takes its default.
struct vk_cel_outline {
    /// Pixels, 1..8.
    float width;
    float alpha;
    /// Of the depth step that is outlined.
    float threshold;
};
vk_cel_outline vk_cel_outline_of(std::optional<float> width, std::optional<float> alpha,
                                 std::optional<float> threshold);

/// How far the soft focus's three taps reach for a level's sigma, in pixels of the level.
float vk_soft_focus_reach(float sigma);
