/*
 * Checks which shaders RB_ShaderIsSimpleOpaque accepts. Fixture builds a shader that passes, and
 * the refused cases each start from a new one, alter it and expect false. Those cases mean
 * something only while the unaltered shader is accepted, which the first test makes sure of.
 */
#include "renderer/rtx/draw/simple_opaque.h"

#include <gtest/gtest.h>

#include <array>

#include "abi/world/contents.h"
#include "renderer/common/images/image.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/vulkan/pipelines/stage_pipelines.h"

namespace {

/// A shader of one stage: one plain texture, or a texture and its lightmap.
struct Fixture {
    Image texture{}, lightmap{};
    std::array<ShaderPass, 2> stages{};
    // Spare storage: the shader does not refer to the deform or the modifier until a case points
    // it at them.
    std::array<VertexDeform, 1> deform{};
    std::array<CoordModifier, 1> modifier{};
    BackendPass backend{};
    // Refers to the arrays above, so a Fixture has to stay where it was built; the shader in a
    // copy would still point at the original's stages.
    Shader shader;

    Fixture() {
        lightmap.flags = kImageLightmap;
        shader.sort = kSortOpaque;
        // Shows one of the two stages; the "two stages" case widens the span to both.
        shader.stages = std::span(stages).first(1);
        ShaderPass& stage = stages[0];
        stage.active = true;
        // Part of what makes the baseline pass: clearing the state bits to 0 gets the shader
        // refused.
        stage.stateBits = GLS_DEPTHMASK_TRUE;
        stage.backend = &backend;
        stage.bundles[0].images[0] = &texture;
        stage.bundles[0].coordSource = CoordSource::kTexture;
        stage.colors[0].colorSource = ColourSource::kIdentity;
    }
    // Makes the single stage a texture modulated by its lightmap. Several refused cases begin here
    // and then break one part of the pairing.
    void AddLightmap() {
        ShaderPass& stage = stages[0];
        stage.bundleCount = 2;
        backend.multitexture_mode[0] = vk_multitexture_mode::kModulate;
        stage.bundles[1].images[0] = &lightmap;
        stage.bundles[1].coordSource = CoordSource::kLightmap;
        stage.colors[1].colorSource = ColourSource::kIdentityLighting;
    }
    ShaderPass& Stage() { return stages[0]; }
    PassTexture& Texture() { return stages[0].bundles[0]; }
};

TEST(SimpleOpaque, PlainTextureAndTextureWithLightmapAreShadedByRays) {
    Fixture plain;
    EXPECT_TRUE(RB_ShaderIsSimpleOpaque(&plain.shader));
    Fixture lit;
    lit.AddLightmap();
    EXPECT_TRUE(RB_ShaderIsSimpleOpaque(&lit.shader));
    Fixture constant;
    constant.Stage().colors[0].colorSource = ColourSource::kConstant;
    constant.Stage().colors[0].alphaSource = AlphaSource::kConstant;
    // The alpha of 255 is what lets a constant colour pass; the "translucent constant" case uses
    // 128 and is refused.
    constant.Stage().colors[0].constant = {10, 20, 30, 255};
    EXPECT_TRUE(RB_ShaderIsSimpleOpaque(&constant.shader));
    // Null is a permitted argument and counts as not simple.
    EXPECT_FALSE(RB_ShaderIsSimpleOpaque(nullptr));
}

TEST(SimpleOpaque, AnythingBeyondOnePlainStageIsRasterised) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; all they change
        // is the Fixture they are given.
        void (*change)(Fixture&);
    };
    const Case kCases[] = {
        {"texture modifier", [](Fixture& f) { f.Texture().modifiers = f.modifier; }},
        {"deform", [](Fixture& f) { f.shader.deforms = f.deform; }},
        {"polygon offset", [](Fixture& f) { f.shader.polygonOffset = true; }},
        {"blending", [](Fixture& f) { f.Stage().stateBits |= kBlendAdd; }},
        {"alpha test", [](Fixture& f) { f.Stage().stateBits |= GLS_ATEST_GE_80; }},
        {"no depth write", [](Fixture& f) { f.Stage().stateBits = 0; }},
        {"decal sort", [](Fixture& f) { f.shader.sort = kSortDecal; }},
        {"remapped", [](Fixture& f) { f.shader.remapped = &f.shader; }},
        {"sky flag", [](Fixture& f) { f.shader.surfaceFlags = kSurfaceSky; }},
        {"sky box", [](Fixture& f) { f.shader.isSky = true; }},
        {"two stages", [](Fixture& f) { f.shader.stages = f.stages; }},
        {"inactive", [](Fixture& f) { f.Stage().active = false; }},
        {"depth fragment", [](Fixture& f) { f.Stage().depthFragment = true; }},
        {"animated", [](Fixture& f) { f.Texture().frameCount = 2; }},
        {"video", [](Fixture& f) { f.Texture().isVideo = true; }},
        {"environment", [](Fixture& f) { f.Texture().coordSource = CoordSource::kEnvironment; }},
        {"vertex colour", [](Fixture& f) { f.Stage().colors[0].colorSource = ColourSource::kVertex; }},
        {"translucent constant",
         [](Fixture& f) {
             f.Stage().colors[0].alphaSource = AlphaSource::kConstant;
             f.Stage().colors[0].constant = {0, 0, 0, 128};
         }},
        {"no image", [](Fixture& f) { f.Texture().images[0] = nullptr; }},
        {"lightmap alone", [](Fixture& f) { f.Texture().images[0] = &f.lightmap; }},
        {"second bundle added",
         [](Fixture& f) {
             f.AddLightmap();
             // The lightmap pair is accepted when modulated, so the combining mode alone causes
             // the refusal.
             f.backend.multitexture_mode[0] = vk_multitexture_mode::kAdd;
         }},
        {"two textures",
         [](Fixture& f) {
             f.AddLightmap();
             // Image and coordinates are switched together, making the second bundle an ordinary
             // texture and not a mismatched lightmap.
             f.Stage().bundles[1].images[0] = &f.texture;
             f.Stage().bundles[1].coordSource = CoordSource::kTexture;
         }},
        {"lightmap at texture coordinates",
         [](Fixture& f) {
             f.AddLightmap();
             // The image is still the lightmap, so being flagged as one is not enough: its
             // coordinates have to be the lightmap's too.
             f.Stage().bundles[1].coordSource = CoordSource::kTexture;
         }},
    };
    for (const Case& c : kCases) {
        // Built anew for each case, so one change cannot carry over into the next.
        Fixture fixture;
        c.change(fixture);
        EXPECT_FALSE(RB_ShaderIsSimpleOpaque(&fixture.shader)) << c.what;
    }
}

}  // namespace
