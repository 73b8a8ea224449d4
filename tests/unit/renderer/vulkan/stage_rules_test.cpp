/*
 * Pins two decisions: which shader program and vertex attributes a stage gets, and whether fog is
 * blended inside the stages instead of in a pass of its own. StageFixture supplies one stage with
 * its backend data for the program choice; where the stage can compute environment coordinates
 * itself, the chosen program is then promoted to its twin. ShaderFixture supplies a whole shader
 * for the fog decision, which can also write fade settings back into the stages.
 */
#include <gtest/gtest.h>

#include <array>

#include "abi/world/contents.h"
#include "renderer/vulkan/pipelines/stage_pipelines.h"

namespace {

constexpr int kIdentityByte = 128;

/// A stage drawn with one texture, or two merged with a mode.
struct StageFixture {
    ShaderPass stage;
    BackendPass backend;

    /// `mode`: the merge's number of the mode of bundle 1, 0 for none.
    explicit StageFixture(uint32_t state_bits = 0, int mode = 0) {
        stage.stateBits = state_bits;
        // This points into the fixture itself, so a copied fixture would still refer to the
        // original's backend; construct each one in place.
        stage.backend = &backend;
        backend.multitexture_mode[0] = vk_multitexture_mode(mode);
        if (mode) stage.bundleCount = 2;
    }
    void Colors(ColourSource color, AlphaSource alpha) {
        for (PassColor& c : stage.colors) c = {.colorSource = color, .alphaSource = alpha};
    }
};

TEST(VulkanStagePrograms, MergedPairsTakeTheLighterProgramsWhenTheyCan) {
    StageFixture identity(0x13, 6);
    identity.Colors(ColourSource::kIdentity, AlphaSource::kSkip);
    vk_stage_program p = vk_choose_stage_program(identity.stage, false, kIdentityByte);
    EXPECT_EQ(p.type, 20u);
    EXPECT_EQ(p.attribute_mask, 0x30u);

    // Only the colour source differs from the case above, which moves the type from 20 to 26 and
    // adds bit 0x02 to the mask.
    StageFixture vertex(0x13, 6);
    vertex.Colors(ColourSource::kVertex, AlphaSource::kSkip);
    p = vk_choose_stage_program(vertex.stage, false, kIdentityByte);
    EXPECT_EQ(p.type, 26u);
    EXPECT_EQ(p.attribute_mask, 0x32u);

    StageFixture lit(0x13, 7);
    lit.Colors(ColourSource::kIdentityLighting, AlphaSource::kIdentity);
    p = vk_choose_stage_program(lit.stage, false, kIdentityByte);
    EXPECT_EQ(p.type, 22u);
    // The byte passed in applies to colour only; identity alpha stays full at 0xFF.
    EXPECT_EQ(p.identity_color, kIdentityByte);
    EXPECT_EQ(p.identity_alpha, 0xFF);

    // A fog adjustment that must stay in the stage keeps the full program, unless fog is drawn inside the stages.
    lit.stage.fogAdjust = FogAdjust::kColor;
    EXPECT_EQ(vk_choose_stage_program(lit.stage, false, kIdentityByte).type, 28u);
    EXPECT_EQ(vk_choose_stage_program(lit.stage, true, kIdentityByte).type, 22u);
}

TEST(VulkanStagePrograms, ModeTables) {
    struct Case {
        int second, third;
        uint32_t type, mask;
    };
    for (const Case& c : {Case{9, 0, 40, 0x36}, Case{10, 0, 38, 0x36}, Case{15, 0, 50, 0x36}, Case{6, 8, 36, 0x72},
                          Case{6, 9, 54, 0x7E}, Case{6, 10, 52, 0x7E}, Case{6, 15, 64, 0x7E}}) {
        // The fixture leaves bundleCount at 2 even when there is a third mode, so
        // multitexture_mode[1] alone brings in the third texture. With vertex colours, mode 6 by
        // itself gives type 26 and mask 0x32; adding mode 8 gives 36 and 0x72, one more bit.
        StageFixture f(0, c.second);
        f.backend.multitexture_mode[1] = vk_multitexture_mode(c.third);
        f.Colors(ColourSource::kVertex, AlphaSource::kVertex);
        const vk_stage_program p = vk_choose_stage_program(f.stage, false, kIdentityByte);
        EXPECT_EQ(p.type, c.type) << int(c.second) << "/" << int(c.third);
        EXPECT_EQ(p.attribute_mask, c.mask) << int(c.second) << "/" << int(c.third);
    }
}

TEST(VulkanStagePrograms, SingleTextures) {
    struct Case {
        ColourSource color;
        AlphaSource alpha;
        uint32_t type, mask;
        uint8_t alpha_byte;
    };
    // Identity colour gets the lighter type 12 only while alpha is skipped; with identity alpha it
    // shares type 10 and mask 0x12 with vertex colours. The lighting byte is expected in
    // identity_alpha here, whereas the merged type 22 carries it in identity_color.
    for (const Case& c : {Case{ColourSource::kEntity, AlphaSource::kEntity, 16, 0x410, 0},
                          Case{ColourSource::kIdentity, AlphaSource::kSkip, 12, 0x10, 0},
                          Case{ColourSource::kIdentity, AlphaSource::kIdentity, 10, 0x12, 0},
                          Case{ColourSource::kIdentityLighting, AlphaSource::kSkip, 14, 0x10, kIdentityByte},
                          Case{ColourSource::kVertex, AlphaSource::kSkip, 10, 0x12, 0}}) {
        StageFixture f;
        f.Colors(c.color, c.alpha);
        const vk_stage_program p = vk_choose_stage_program(f.stage, false, kIdentityByte);
        EXPECT_EQ(p.type, c.type) << int(c.color);
        EXPECT_EQ(p.attribute_mask, c.mask) << int(c.color);
        EXPECT_EQ(p.identity_alpha, c.alpha_byte) << int(c.color);
    }
}

TEST(VulkanStagePrograms, EnvironmentTwin) {
    StageFixture f;
    f.Colors(ColourSource::kVertex, AlphaSource::kSkip);
    f.stage.bundles[0].coordSource = CoordSource::kEnvironment;
    vk_stage_program p = vk_choose_stage_program(f.stage, false, kIdentityByte);
    ASSERT_TRUE(vk_stage_computes_environment(f.stage, p.type, false));
    // Type 10 with mask 0x12 becomes 11 with 0x202: bit 0x10 goes, as the coordinates are no
    // longer uploaded, and 0x200 comes in.
    vk_promote_to_environment(p);
    EXPECT_EQ(p.type, 11u);
    EXPECT_EQ(p.attribute_mask, 0x202u);

    // A modifier, a depth pass, or a second reflecting bundle keeps the coordinates uploaded.
    std::array<CoordModifier, 1> scroll{};
    f.stage.bundles[0].modifiers = scroll;
    EXPECT_FALSE(vk_stage_computes_environment(f.stage, p.type, false));
    f.stage.bundles[0].modifiers = {};
    f.stage.depthFragment = true;
    EXPECT_FALSE(vk_stage_computes_environment(f.stage, vk_shader_type(10), false));
    f.stage.depthFragment = false;
    f.stage.bundleCount = 2;
    f.stage.bundles[1].coordSource = CoordSource::kEnvironment;
    EXPECT_FALSE(vk_stage_computes_environment(f.stage, vk_shader_type(26), false));
    // A lightmap bundle with atlas coordinates does not count.
    f.stage.bundles[1].lightmap = kOwnLightmap;
    EXPECT_TRUE(vk_stage_computes_environment(f.stage, vk_shader_type(26), true));
    // The stage is the one just accepted, so the type alone refuses it; 64 is the program for
    // modes 6 and 15 in ModeTables.
    EXPECT_FALSE(vk_stage_computes_environment(f.stage, vk_shader_type(64), true));
}

/// A shader of stages with these blend bytes, with a fog pass.
struct ShaderFixture {
    std::array<ShaderPass, 3> stages{};
    Shader shader;

    explicit ShaderFixture(std::initializer_list<uint32_t> blends) {
        size_t i = 0;
        for (const uint32_t blend : blends) stages[i++].stateBits = blend;
        // The shader views this fixture's array instead of copying it, so later edits to `stages`
        // reach the shader, and what the tested function writes shows up there. At most three
        // blends fit.
        shader.stages = std::span(stages).first(i);
        shader.fogPass = FogPass::kDepthEqual;
    }
};

// The unfogged cases use 0 as the first number and are accepted; for the second, 8 is enough while
// 4 is refused.
constexpr vk_fog_blend_inputs kFoggedWorld = {2, 8};

TEST(VulkanStageFog, WhenFogGoesInsideTheStages) {
    ShaderFixture unfogged_world({0x00, 0x13});
    EXPECT_TRUE(vk_fog_blends_into_stages(unfogged_world.shader, {0, 8}));

    // Each case has a fresh fixture because an accepted call may rewrite fogAdjust. The same two
    // blends passed above without fog, and 0x13 passes below when it stands alone.
    ShaderFixture filter_pair({0x00, 0x13});
    EXPECT_FALSE(vk_fog_blends_into_stages(filter_pair.shader, kFoggedWorld));
    ShaderFixture filter_alone({0x13});
    EXPECT_TRUE(vk_fog_blends_into_stages(filter_alone.shader, kFoggedWorld));

    ShaderFixture few_sets({0x00});
    EXPECT_FALSE(vk_fog_blends_into_stages(few_sets.shader, {2, 4}));
    ShaderFixture volume({0x00});
    volume.shader.contentFlags = kContentsFog;
    EXPECT_FALSE(vk_fog_blends_into_stages(volume.shader, kFoggedWorld));
    ShaderFixture no_pass({0x00});
    no_pass.shader.fogPass = FogPass::kNone;
    EXPECT_FALSE(vk_fog_blends_into_stages(no_pass.shader, kFoggedWorld));

    // A later translucent stage must fade with the fog itself.
    ShaderFixture translucent({0x00, 0x65});
    EXPECT_FALSE(vk_fog_blends_into_stages(translucent.shader, kFoggedWorld));
    translucent.stages[1].fogAdjust = FogAdjust::kAlpha;
    EXPECT_TRUE(vk_fog_blends_into_stages(translucent.shader, kFoggedWorld));
}

TEST(VulkanStageFog, LaterAdditiveStagesFadeWithTheFog) {
    ShaderFixture f({0x22, 0x22});
    ASSERT_TRUE(vk_fog_blends_into_stages(f.shader, kFoggedWorld));
    EXPECT_EQ(f.stages[0].fogAdjust, FogAdjust::kNone);
    // Answering yes also edits the stages: the second additive stage is set to fade while the
    // first is not. With 0 as the first input, the second is left alone too.
    EXPECT_EQ(f.stages[1].fogAdjust, FogAdjust::kColorAndAlpha);

    ShaderFixture unfogged({0x22, 0x22});
    ASSERT_TRUE(vk_fog_blends_into_stages(unfogged.shader, {0, 8}));
    EXPECT_EQ(unfogged.stages[1].fogAdjust, FogAdjust::kNone);
}

}  // namespace
