/*
 * Tests the fog constants, the sRGB curve and the colour grade mode as plain calculations without
 * a device. Fog and kView together describe a fog that is drawn, and the fog tests change a few
 * fields of one or the other, so a different result can be traced to that change.
 */
#include "renderer/rtx/post/post_rules.h"

#include <gtest/gtest.h>

#include "renderer/vulkan/post/post_rules.h"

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
    // One overbright bit halves the colour, so 0.5, 0.25 and 1.0 become 0.25, 0.125 and 0.5. The
    // opacity of 0.8 is multiplied by a strength of 1.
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
    // The exposure of 20 takes effect as 16. Blue, which is 1.0 in both curves, gives 1/16 below,
    // so the overbright halving is not applied here.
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
    // The near distance must be above zero and below the far one; 4096 equals the far distance and
    // 0 is the other limit.
    view.near_distance = 4096;
    EXPECT_FALSE(rtx_global_fog_constants(Fog(), view, constants));
    view.near_distance = 0;
    EXPECT_FALSE(rtx_global_fog_constants(Fog(), view, constants));
    view = kView;
    view.strength = 5.0f;
    ASSERT_TRUE(rtx_global_fog_constants(Fog(), view, constants));
    // 0.8 times 5 would be 4, so the opacity is capped at 1.
    EXPECT_FLOAT_EQ(constants[3], 1.0f);
}

TEST(PostRules, SrgbCurve) {
    EXPECT_FLOAT_EQ(rtx_srgb_to_linear(-1.0f), 0.0f);
    // 0.04045 is the last input on the straight part of the curve; inputs outside 0 to 1 are
    // clamped.
    EXPECT_FLOAT_EQ(rtx_srgb_to_linear(0.04045f), 0.04045f / 12.92f);
    EXPECT_NEAR(rtx_srgb_to_linear(0.5f), 0.21404f, 1e-5f);
    EXPECT_FLOAT_EQ(rtx_srgb_to_linear(2.0f), 1.0f);
}

// The grade that the programs and the table binding use, with this module's condition on the scene.
TEST(PostRules, ColourGradeModeAsksForTheChainAndAHalfFloatScene) {
    struct Case {
        bool fbo;
        VkFormat scene;
        int hdr;
        int setting;
        int mode;
    };
    constexpr VkFormat kHalf = VK_FORMAT_R16G16B16A16_SFLOAT, kByte = VK_FORMAT_R8G8B8A8_UNORM;
    // Setting 7 is limited to 3 and -2 to 0. The last three cases each take away one condition,
    // and any one missing turns the grade off.
    for (const Case& c : {Case{true, kHalf, 1, 7, 3}, Case{true, kHalf, 1, 2, 2}, Case{true, kHalf, 1, -2, 0},
                          Case{true, kByte, 1, 2, 0}, Case{true, kHalf, 0, 2, 0}, Case{false, kHalf, 1, 2, 0}}) {
        vk_post_settings settings{};
        settings.scene_linear = c.hdr > 0;
        settings.color_grade = c.setting;
        settings.scene_gradable = rtx_scene_gradable(c.fbo, c.scene);
        EXPECT_EQ(vk_color_grade_mode(settings), c.mode) << c.fbo << " " << c.scene << " " << c.hdr << " " << c.setting;
    }
}

}  // namespace
