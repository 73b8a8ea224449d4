/*
 * Checks which shaders count as static and how many bytes of stage data each vertex then needs.
 * Bytes passes the stages, with one attribute mask for each, to vk_static_stage_bytes, which adds
 * up the sizes the masks call for across the stages. It returns no value when a stage rules the
 * shader out, so the tests compare either a sum or the absence of one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "renderer/vulkan/draw/geometry.h"
#include "renderer/vulkan/draw/static_shader_rules.h"

namespace {

ShaderPass Plain() {
    ShaderPass stage;
    stage.active = true;
    stage.colors[0].colorSource = ColourSource::kIdentity;
    return stage;
}

std::optional<uint32_t> Bytes(const std::vector<ShaderPass>& stages, const std::vector<uint32_t>& masks) {
    return vk_static_stage_bytes(stages, masks);
}

constexpr uint32_t kPlainMask = GEOM_COLOR0 | GEOM_TEXCOORD0;

TEST(VulkanStaticShader, StageCountAndDepthFragments) {
    // A colour takes 4 bytes and a coordinate pair 8, so a plain stage needs 12.
    EXPECT_EQ(Bytes({Plain()}, {kPlainMask}), 12u);
    EXPECT_FALSE(Bytes(std::vector<ShaderPass>(9, Plain()), std::vector<uint32_t>(9, kPlainMask)));
    // Eight stages are still accepted, at 8 * 12 = 96 bytes, while nine are not.
    EXPECT_EQ(Bytes(std::vector<ShaderPass>(8, Plain()), std::vector<uint32_t>(8, kPlainMask)), 96u);
    // An empty list is refused, not counted as zero bytes.
    EXPECT_FALSE(Bytes({}, {}));
    ShaderPass inactive = Plain();
    inactive.active = false;
    EXPECT_FALSE(Bytes({inactive}, {kPlainMask}));
    ShaderPass depth = Plain();
    depth.depthFragment = true;
    EXPECT_FALSE(Bytes({depth}, {kPlainMask}));
}

TEST(VulkanStaticShader, ModifiersAndGenerators) {
    struct Case {
        CoordModifierKind modifier;
        ColourSource color;
        AlphaSource alpha;
        bool is_static;
    };
    for (const Case& c : {
             // Each refused case has one unsuitable entry among plain ones, so a failure points at
             // its cause.
             Case{CoordModifierKind::kScale, ColourSource::kVertex, AlphaSource::kIdentity, true},
             Case{CoordModifierKind::kScaleThenOffset, ColourSource::kConstant, AlphaSource::kEntity, true},
             Case{CoordModifierKind::kScroll, ColourSource::kIdentity, AlphaSource::kIdentity, false},
             Case{CoordModifierKind::kRotate, ColourSource::kIdentity, AlphaSource::kIdentity, false},
             Case{CoordModifierKind::kNone, ColourSource::kWave, AlphaSource::kIdentity, false},
             Case{CoordModifierKind::kNone, ColourSource::kIdentity, AlphaSource::kLightingSpecular, false},
             Case{CoordModifierKind::kNone, ColourSource::kIdentity, AlphaSource::kPortal, false},
         }) {
        ShaderPass stage = Plain();
        // The stage only views this modifier, so it has to live until Bytes returns. Its other
        // settings keep their defaults: the kind alone rules out scrolling and rotating.
        CoordModifier modifier{.kind = c.modifier};
        stage.bundles[0].modifiers = {&modifier, 1};
        stage.colors[0] = {c.color, c.alpha};
        EXPECT_EQ(Bytes({stage}, {kPlainMask}).has_value(), c.is_static) << int(c.modifier) << " " << int(c.color);
    }
}

TEST(VulkanStaticShader, EnvironmentMappingOnlyInTheVertexStageOfBundleZero) {
    ShaderPass stage = Plain();
    stage.bundles[0].coordSource = CoordSource::kEnvironment;
    EXPECT_FALSE(Bytes({stage}, {kPlainMask}));
    // With the flag set the vertex stage makes the coordinates, so only the 4 colour bytes remain.
    EXPECT_EQ(Bytes({stage}, {GEOM_COLOR0 | kStageEnvironmentInVertexStage}), 4u);
    ShaderPass second = Plain();
    second.bundles[1].coordSource = CoordSource::kEnvironment;
    EXPECT_FALSE(Bytes({second}, {kPlainMask | kStageEnvironmentInVertexStage}));
}

TEST(VulkanStaticShader, BytesPerVertexFollowTheMask) {
    const uint32_t two_of_each = GEOM_COLOR0 | GEOM_COLOR1 | GEOM_TEXCOORD0 | GEOM_TEXCOORD1;
    // Two colours and two pairs make 2 * 4 + 2 * 8 = 24; the next line adds 8 for the second
    // stage's single pair, giving 32.
    EXPECT_EQ(Bytes({Plain()}, {two_of_each}), 24u);
    EXPECT_EQ(Bytes({Plain(), Plain()}, {two_of_each, GEOM_TEXCOORD2}), 32u);
    ShaderPass fogged = Plain();
    fogged.fogAdjust = FogAdjust::kColor;
    EXPECT_FALSE(Bytes({fogged}, {kPlainMask}));
}

}  // namespace
