#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "renderer/vulkan/post/post_rules.h"
#include "renderer/vulkan/shaders/specialization.h"

namespace {

float AsFloat(uint32_t word) { return std::bit_cast<float>(word); }
// Wraps above the largest int, so a negative setting stored in an unsigned word comes back
// negative.
int AsInt(uint32_t word) { return int(word); }

/// The settings' defaults, in linear light with the HDR output off.
vk_post_settings Defaults() {
    // Designated initialisers must follow the order in which the struct declares its fields. The
    // lift of -2 and the gain of 9 lie outside their ranges, and grade_gamma has one number for
    // three channels; GradeModes relies on all three.
    return {.gamma = 1,
            .overbright_bits = 1,
            .greyscale = 0,
            .bloom_threshold = 0.6f,
            .bloom_intensity = 0.5f,
            .bloom_threshold_mode = 0,
            .bloom_modulate = 0,
            .dither = 0,
            .channels = kDefaultChannelMaxima,
            .hdr_output = false,
            .paper_white = 203,
            .max_luminance = 1000,
            .display_peak = 0,
            .scene_linear = true,
            .tonemap = 2,
            .exposure = 1,
            .soft_knee = 0.5f,
            .color_grade = 1,
            .lift = "0.1 -2 0",
            .grade_gamma = "2",
            .gain = "9 1 0.5",
            .white_balance = {{{2, 0, 0}, {0, 3, 0}, {0, 0, 4}}},
            .lut_size = 32,
            .lut_scale = 4,
            .crt = false,
            .crt_amount = 1,
            .crt_scanlines = 0.55f,
            .crt_mask = 0.35f,
            .crt_curvature = 0.01f,
            .crt_chromatic = 1.35f};
}

int Number(std::string_view name) {
    for (size_t i = 0; i < kPostSpecConstants.size(); ++i) {
        if (kPostSpecConstants[i].name == name) return int(i);
    }
    // An unknown name marks the test as failed but does not stop it. The 0 returned keeps the
    // caller's index valid, so later values read from slot 0 mean nothing.
    ADD_FAILURE() << name;
    return 0;
}

float F(const vk_post_spec_words& w, std::string_view name) { return AsFloat(w[Number(name)]); }
int I(const vk_post_spec_words& w, std::string_view name) { return AsInt(w[Number(name)]); }

TEST(VulkanPostConstants, SettingsAndClamps) {
    // Gamma reaches the shader as its reciprocal, 1 / 2 = 0.5. One overbright bit doubles the
    // scale, and a paper white of 1000 is held to 500.
    vk_post_settings s = Defaults();
    s.gamma = 2;
    s.paper_white = 1000;
    const vk_post_spec_words w = vk_post_spec_constants(vk_post_kind::kGamma, s);
    EXPECT_EQ(F(w, "gamma"), 0.5f);
    EXPECT_EQ(F(w, "obScale"), 2.0f);
    EXPECT_EQ(F(w, "hdrPaperWhiteNits"), 500.0f);
    EXPECT_EQ(F(w, "hdrMaxNits"), 1000.0f);
    EXPECT_EQ(I(w, "depth_r"), 255);
    EXPECT_EQ(I(w, "sceneLinearMode"), 1);
    EXPECT_EQ(I(w, "toneMapMode"), 2);
    // Bloom extraction tone-maps; the blend does not.
    EXPECT_EQ(I(vk_post_spec_constants(vk_post_kind::kBloomExtract, s), "toneMapMode"), 2);
    EXPECT_EQ(I(vk_post_spec_constants(vk_post_kind::kBloomBlend, s), "toneMapMode"), 0);
    // The tone map setting is still 2, but without linear light the mode drops to 0.
    s.scene_linear = false;
    EXPECT_EQ(I(vk_post_spec_constants(vk_post_kind::kGamma, s), "toneMapMode"), 0);
}

TEST(VulkanPostConstants, MaxNitsFollowsTheDisplayOnlyWithHdrOutput) {
    vk_post_settings s = Defaults();
    // With HDR output off the peak of 600 is ignored and the maximum luminance of 1000 stands.
    s.display_peak = 600;
    EXPECT_EQ(F(vk_post_spec_constants(vk_post_kind::kGamma, s), "hdrMaxNits"), 1000.0f);
    s.hdr_output = true;
    const vk_post_spec_words w = vk_post_spec_constants(vk_post_kind::kGamma, s);
    EXPECT_EQ(F(w, "hdrMaxNits"), 600.0f);
    EXPECT_EQ(I(w, "outputColorSpace"), 1);
    // A capture keeps colour space 0 even while the display output is HDR.
    EXPECT_EQ(I(vk_post_spec_constants(vk_post_kind::kCapture, s), "outputColorSpace"), 0);
    s.display_peak = 100;  // below paper white: not believed
    EXPECT_EQ(F(vk_post_spec_constants(vk_post_kind::kGamma, s), "hdrMaxNits"), 1000.0f);
}

TEST(VulkanPostConstants, GradeModes) {
    struct Case {
        bool linear;
        int setting;
        int mode;
    };
    // The setting is held to 0 to 3, so 7 becomes 3 and -1 becomes 0. Without linear light the
    // mode is 0 whatever the setting says.
    for (const Case& c : {Case{true, 7, 3}, Case{true, -1, 0}, Case{false, 3, 0}, Case{true, 2, 2}}) {
        vk_post_settings s = Defaults();
        s.scene_linear = c.linear;
        s.color_grade = c.setting;
        EXPECT_EQ(vk_color_grade_mode(s), c.mode) << c.setting;
        const vk_post_spec_words w = vk_post_spec_constants(vk_post_kind::kGamma, s);
        EXPECT_EQ(I(w, "colorGradeMode"), c.mode);
        // Only modes 2 and 3 use the lookup table, so the others report a size of 0 although the
        // settings say 32.
        EXPECT_EQ(I(w, "colorGradeLutSize"), c.mode >= 2 ? 32 : 0) << c.setting;
    }
    // Balance: the texts are read and clamped, the matrix passed through.
    const vk_post_spec_words w = vk_post_spec_constants(vk_post_kind::kGamma, Defaults());
    // The lift text "0.1 -2 0" gives red 0.1, and green is raised to the lower limit of -1.
    EXPECT_FLOAT_EQ(F(w, "gradeLiftR"), 0.1f);
    EXPECT_EQ(F(w, "gradeLiftG"), -1.0f);
    EXPECT_EQ(F(w, "gradeGammaR"), 2.0f);
    // The text "2" sets red only; the missing blue value falls back to 1, which is neutral.
    EXPECT_EQ(F(w, "gradeGammaB"), 1.0f);
    // The first gain, 9, is cut to the upper limit of 8.
    EXPECT_EQ(F(w, "gradeGainR"), 8.0f);
    EXPECT_EQ(F(w, "whitePoint11"), 3.0f);
    // The matrix has different values on its diagonal and zeros elsewhere, so a mixed-up row or
    // column would show.
    EXPECT_EQ(F(w, "whitePoint01"), 0.0f);
    // The table alone: neutral balance.
    vk_post_settings lut = Defaults();
    // Mode 2 leaves the lift, gain and matrix settings unread: lift is 0, and gain and the
    // diagonal are 1.
    lut.color_grade = 2;
    const vk_post_spec_words t = vk_post_spec_constants(vk_post_kind::kGamma, lut);
    EXPECT_EQ(F(t, "gradeLiftR"), 0.0f);
    EXPECT_EQ(F(t, "gradeGainR"), 1.0f);
    EXPECT_EQ(F(t, "whitePoint00"), 1.0f);
    EXPECT_EQ(F(t, "whitePoint22"), 1.0f);
}

TEST(VulkanPostConstants, CrtOnlyOnTheOutputAndCubemapModeOnlyForItsKind) {
    vk_post_settings s = Defaults();
    s.crt = true;
    s.crt_curvature = 1;
    EXPECT_EQ(I(vk_post_spec_constants(vk_post_kind::kGamma, s), "crtMode"), 1);
    EXPECT_EQ(I(vk_post_spec_constants(vk_post_kind::kCapture, s), "crtMode"), 1);
    EXPECT_EQ(I(vk_post_spec_constants(vk_post_kind::kCubemapCapture, s), "crtMode"), 0);
    // Curvature is limited to 0.25, so the setting of 1 does not get through.
    EXPECT_EQ(F(vk_post_spec_constants(vk_post_kind::kGamma, s), "crtCurvature"), 0.25f);
    // An amount this close to zero switches the effect off even though crt is still true.
    s.crt_amount = 0.0005f;
    EXPECT_EQ(I(vk_post_spec_constants(vk_post_kind::kGamma, s), "crtMode"), 0);
    EXPECT_EQ(I(vk_post_spec_constants(vk_post_kind::kCubemapCapture, s), "cubemapCaptureMode"), 1);
    EXPECT_EQ(I(vk_post_spec_constants(vk_post_kind::kGamma, s), "cubemapCaptureMode"), 0);
}

TEST(VulkanPostConstants, ChannelMaxima) {
    // Each maximum is two to the power of the channel's bits, less one: 1023 for ten bits, and 63
    // for the six green bits of R5G6B5.
    EXPECT_EQ(vk_format_channel_maxima(VK_FORMAT_A2B10G10R10_UNORM_PACK32)->red, 1023u);
    EXPECT_EQ(vk_format_channel_maxima(VK_FORMAT_R5G6B5_UNORM_PACK16)->green, 63u);
    EXPECT_EQ(vk_format_channel_maxima(VK_FORMAT_B8G8R8A8_SRGB)->blue, 255u);
    EXPECT_EQ(vk_format_channel_maxima(VK_FORMAT_R16G16B16A16_UNORM)->red, 65535u);
    // Floating-point formats have no largest integer step, so the result is empty.
    EXPECT_FALSE(vk_format_channel_maxima(VK_FORMAT_R16G16B16A16_SFLOAT).has_value());
}

// Level i is the capture size divided by 2 to the power i + 1, so the fourth level is 1280 / 16 by
// 720 / 16, or 80 by 45.
TEST(VulkanPostConstants, BlurLevelsHalveTheCaptureSize) {
    const auto levels = vk_blur_levels(1280, 720);
    const vk_blur_level expected[] = {{640, 360}, {320, 180}, {160, 90}, {80, 45}};
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].width, expected[i].width) << i;
        EXPECT_EQ(levels[i].height, expected[i].height) << i;
    }
}

TEST(VulkanScenePasses, UnderwaterLook) {
    const vk_underwater_settings settings = {1, 0.5f, 2, 0.5f};
    const vk_underwater_look water = vk_underwater_look_of(kContentsWater, 1, settings, 1080);
    // A view of 1080 lines at full strength warps by 11 pixels. The warp scales with the height,
    // so 540 lines give half of that.
    EXPECT_FLOAT_EQ(water.warp_pixels, 11);
    EXPECT_FLOAT_EQ(water.dispersion, 0.11f);
    EXPECT_EQ(water.fog, 1);
    EXPECT_EQ(water.vignette, 0.5f);
    // Lava bends the view most, and its warp is held to twice the setting's range.
    EXPECT_FLOAT_EQ(vk_underwater_look_of(kContentsLava | kContentsWater, 0.5f, settings, 540).warp_pixels,
                    1.4f * 11 * 0.5f * 0.5f);
    // The setting of 5 would give 1.4 * 11 * 5 = 77 pixels; the result stops at 22.
    EXPECT_FLOAT_EQ(vk_underwater_look_of(kContentsLava, 1, {5, 0, 0, 0}, 1080).warp_pixels, 22);
    // A height of 0 counts as the full 1080 lines, so the warp does not vanish.
    EXPECT_FLOAT_EQ(vk_underwater_look_of(kContentsSlime, 1, settings, 0).warp_pixels, 0.85f * 11);
    EXPECT_EQ(vk_liquid_view(kContentsSlime | kContentsWater).density, 0.006f);
}

TEST(VulkanScenePasses, CelOutlineClamps) {
    // Each argument lies outside its range: the width is raised to 1, while alpha and threshold
    // are cut to 1 and 0.02.
    const vk_cel_outline clamped = vk_cel_outline_of(0.5f, 3, 0.5f);
    EXPECT_EQ(clamped.width, 1);
    EXPECT_EQ(clamped.alpha, 1);
    EXPECT_EQ(clamped.threshold, 0.02f);
    // Missing settings give defaults of their own, which differ from the limits for width and
    // threshold.
    const vk_cel_outline defaults = vk_cel_outline_of(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(defaults.width, 2);
    EXPECT_EQ(defaults.alpha, 1);
    EXPECT_EQ(defaults.threshold, 0.0015f);
}

TEST(VulkanScenePasses, SoftFocusReach) {
    // The sigmas of a full soft focus at 1080 lines.
    const float base = 1080 * 0.013f * 0.25f / std::sqrt(30.0f);
    EXPECT_NEAR(base, 0.6408f, 1e-4);
    // Four times the base sigma is about 2.563; divided by the root of 0.9 and multiplied by 1.2
    // that makes a reach of about 3.242.
    EXPECT_NEAR(vk_soft_focus_reach(4 * base), 4 * base / std::sqrt(0.9f) * 1.2f, 1e-5);
    EXPECT_EQ(vk_soft_focus_reach(0), 0);
    // A negative sigma is treated like zero and yields no reach.
    EXPECT_EQ(vk_soft_focus_reach(-1), 0);
}

}  // namespace
