#include "renderer/rtx/post/post_rules.h"

#include <gtest/gtest.h>

namespace {

GlobalFogSettings Fog() {
    GlobalFogSettings fog;
    fog.loaded = true;
    fog.mode = GlobalFogMode::kLinear;
    fog.color = {0.5f, 0.25f, 1.0f};
    fog.density = 0.01f;
    fog.start = 64;
    fog.end = 2048;
    fog.opacity = 0.8f;
    fog.coversSky = false;
    return fog;
}

constexpr rtx_fog_view kView = {.strength = 1.0f, .near_distance = 4, .far_distance = 4096, .overbright_bits = 1};

TEST(GlobalFogConstants, AreFloatsInTheShadersOrder) {
    rtx_fog_constants constants{};
    ASSERT_TRUE(rtx_global_fog_constants(Fog(), kView, constants));
    const rtx_fog_constants expected = {0.25f, 0.125f, 0.5f, 0.8f, 64, 2048, 0.01f, 2.0f, 4, 4096, 0.0f, 1.0f};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_FLOAT_EQ(constants[i], expected[i]) << i;
}

TEST(GlobalFogConstants, HighDynamicRangeIsLinearAndExposed) {
    rtx_fog_view view = kView;
    view.hdr = true;
    view.has_exposure = true;
    view.exposure = 20.0f;
    rtx_fog_constants constants{};
    ASSERT_TRUE(rtx_global_fog_constants(Fog(), view, constants));
    EXPECT_NEAR(constants[0], rtx_srgb_to_linear(0.5f) / 16.0f, 1e-6f);
    EXPECT_FLOAT_EQ(constants[2], 1.0f / 16.0f);
}

TEST(GlobalFogConstants, NothingToDraw) {
    rtx_fog_constants constants{};
    GlobalFogSettings thin = Fog();
    thin.density = 0;
    EXPECT_FALSE(rtx_global_fog_constants(thin, kView, constants));
    rtx_fog_view view = kView;
    view.strength = 0;
    EXPECT_FALSE(rtx_global_fog_constants(Fog(), view, constants));
    view = kView;
    view.near_distance = 4096;
    EXPECT_FALSE(rtx_global_fog_constants(Fog(), view, constants));
    view.near_distance = 0;
    EXPECT_FALSE(rtx_global_fog_constants(Fog(), view, constants));
    view = kView;
    view.strength = 5.0f;
    ASSERT_TRUE(rtx_global_fog_constants(Fog(), view, constants));
    EXPECT_FLOAT_EQ(constants[3], 1.0f);
}

TEST(PostRules, SrgbCurveAndColourGradeMode) {
    EXPECT_FLOAT_EQ(rtx_srgb_to_linear(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(rtx_srgb_to_linear(0.04045f), 0.04045f / 12.92f);
    EXPECT_NEAR(rtx_srgb_to_linear(0.5f), 0.21404f, 1e-5f);
    EXPECT_FLOAT_EQ(rtx_srgb_to_linear(2.0f), 1.0f);
    EXPECT_EQ(vk_color_grade_mode(true, 1, true, 7), 3);
    EXPECT_EQ(vk_color_grade_mode(true, 1, true, -2), 0);
    EXPECT_EQ(vk_color_grade_mode(true, 1, false, 2), 0);
    EXPECT_EQ(vk_color_grade_mode(true, 0, true, 2), 0);
    EXPECT_EQ(vk_color_grade_mode(false, 1, true, 2), 0);
}

}  // namespace
