/*
 * Checks that a stage for which the backend keeps prepared data is described exactly like one that
 * is worked out from scratch. Two equal stages are made, one goes through Backend_ShaderFinished
 * and the other has no backend data, and the descriptions of both are compared. Both then get the
 * same late change and are compared again, which would expose prepared data that has gone stale.
 */
#include <gtest/gtest.h>

#include <array>

#include "renderer/common/backend.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/gl/shading/stream_stages.h"
#include "tests/support/renderer/fake_engine.h"

namespace {

// Fields are compared one by one so that a failure names the one that differs. A field added to
// the description has to be added here too, or a difference in it goes unseen.
void ExpectSameDescription(const GLxStageDescription& kept, const GLxStageDescription& fresh, const char* what) {
    EXPECT_EQ(kept.flags, fresh.flags) << what;
    EXPECT_EQ(kept.stateBits, fresh.stateBits) << what;
    EXPECT_EQ(kept.colorSource, fresh.colorSource) << what;
    EXPECT_EQ(kept.alphaSource, fresh.alphaSource) << what;
    EXPECT_EQ(kept.coordSources, fresh.coordSources) << what;
    EXPECT_EQ(kept.modifierCounts, fresh.modifierCounts) << what;
    EXPECT_EQ(kept.modifierKindBits, fresh.modifierKindBits) << what;
    EXPECT_EQ(kept.modifierKindNibbles, fresh.modifierKindNibbles) << what;
    EXPECT_EQ(kept.colorWave, fresh.colorWave) << what;
    EXPECT_EQ(kept.alphaWave, fresh.alphaWave) << what;
    EXPECT_EQ(kept.stretchWaveNibbles, fresh.stretchWaveNibbles) << what;
    EXPECT_EQ(kept.fogAdjust, fresh.fogAdjust) << what;
    EXPECT_EQ(kept.environment, fresh.environment) << what;
    EXPECT_EQ(kept.fogPass, fresh.fogPass) << what;
}

/// A stage of two textures, the second scrolled and stretched, coloured by a wave.
ShaderPass TwoTextureStage(std::span<CoordModifier> modifiers) {
    ShaderPass stage{.active = true, .stateBits = GLS_DEPTHMASK_TRUE};
    stage.bundleCount = 2;
    stage.bundles[0].lightmap = 0;
    stage.bundles[1].coordSource = CoordSource::kEnvironment;
    // The stage refers to the caller's modifiers and does not own them, so that array must outlive
    // it.
    stage.bundles[1].modifiers = modifiers;
    stage.bundles[1].frameCount = 2;
    stage.colors[0].colorSource = ColourSource::kWave;
    stage.colors[0].colorWave.function = WaveFunction::kSin;
    stage.combines[0] = TextureCombine::kAdd;
    stage.detail = true;
    return stage;
}

TEST(StageDescription, AStageKeptByTheShaderTableIsDescribedAsItIsDrawnNow) {
    FakeEngine engine;
    std::array<CoordModifier, 2> modifiers{};
    modifiers[0].kind = CoordModifierKind::kScroll;
    modifiers[1].kind = CoordModifierKind::kStretch;
    modifiers[1].wave.function = WaveFunction::kSquare;
    std::array<ShaderPass, 1> stages = {TwoTextureStage(modifiers)};
    Shader shader{.name = "test"};
    shader.stages = stages;
    Backend_ShaderFinished(shader);
    ShaderPass& kept = shader.stages[0];
    // Without kept data both stages would take the same path and the comparison would say nothing,
    // so the test stops here.
    ASSERT_NE(kept.backend, nullptr);
    ShaderPass fresh = TwoTextureStage(modifiers);
    fresh.backend = nullptr;
    ExpectSameDescription(RB_DescribeStage(kept), RB_DescribeStage(fresh), "as made");

    // Some shaders change their stages' state bits and fog adjustment once made; what those give must follow.
    for (ShaderPass* stage : {&kept, &fresh}) {
        // The new bits leave out GLS_DEPTHMASK_TRUE, which the stage was made with, so the flag
        // for writing depth has to go as well.
        stage->stateBits = kBlendAdd | GLS_ATEST_BITS | GLS_DEPTHTEST_DISABLE;
        stage->fogAdjust = FogAdjust::kNone;
    }
    const GLxStageDescription changed = RB_DescribeStage(kept);
    ExpectSameDescription(changed, RB_DescribeStage(fresh), "changed");
    // Two descriptions could agree and both be out of date, so the changed flags and bits are also
    // checked against fixed expectations.
    EXPECT_TRUE(changed.flags & kGLxStageBlended);
    EXPECT_TRUE(changed.flags & kGLxStageAlphaTested);
    EXPECT_FALSE(changed.flags & kGLxStageWritesDepth);
    EXPECT_EQ(changed.stateBits, kBlendAdd | GLS_ATEST_BITS | GLS_DEPTHTEST_DISABLE);
}

}  // namespace
