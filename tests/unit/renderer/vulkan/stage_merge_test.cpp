/*
 * Checks which neighbouring shader stages vk_collapse_stages folds into one multitextured stage,
 * and what the folded stage then holds. Each test builds stages with Stage and hands copies to a
 * Merge, whose constructor runs the collapse, then reads back the remaining count, the rewritten
 * stages and the merge modes. A merged stage lists its textures as bundles, and the mode entry of
 * the same index says how the later bundles combine with the first.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "renderer/vulkan/draw/stage_merge_rules.h"

namespace {

using Mode = vk_multitexture_mode;

constexpr int kTwoTextureUnits = 2;
constexpr int kManyTextureUnits = 8;

/// A stage of one image, drawn with these state bits and colours.
ShaderPass Stage(Image* image, uint32_t bits, ColourSource color = ColourSource::kIdentity,
                 AlphaSource alpha = AlphaSource::kIdentity) {
    ShaderPass stage;
    stage.active = true;
    stage.bundles[0].images[0] = image;
    stage.colors[0] = {color, alpha};
    stage.stateBits = bits;
    return stage;
}

// Collapsing rewrites the list in place, so the constructor takes it by value and the caller's
// stages stay reusable. `left` tells how many entries still count; a slot freed by a merge remains
// in the vector, marked inactive.
struct Merge {
    std::vector<ShaderPass> stages;
    std::array<vk_stage_merge, 8> modes{};
    int left = 0;

    explicit Merge(std::vector<ShaderPass> given, int units = kTwoTextureUnits) : stages(std::move(given)) {
        left = vk_collapse_stages(stages, modes, units);
    }
};

// Distinct non-null addresses with no Image behind them: they may be compared but not
// dereferenced.
Image* const kBase = reinterpret_cast<Image*>(0x1000);
Image* const kDetail = reinterpret_cast<Image*>(0x2000);
Image* const kThird = reinterpret_cast<Image*>(0x3000);

TEST(VulkanStageMerge, PairsOfTheTableMergeWithTheirMode) {
    struct Case {
        uint32_t first, next;
        ColourSource firstColor;
        Mode mode;
        uint32_t result;
    };
    for (const Case& c : {
             // The blend bytes alone do not settle the mode: 0x00 then 0x22 gives kAdd with
             // identity colours but kAddColored with vertex colours. Nor is the result always the
             // first byte, as 0x25 with 0x25 becomes 0x22.
             Case{0x00, 0x13, ColourSource::kIdentity, Mode::kModulate, 0x00},
             Case{0x13, 0x31, ColourSource::kIdentity, Mode::kModulate, 0x13},
             Case{0x00, 0x22, ColourSource::kIdentity, Mode::kAdd, 0x00},
             Case{0x00, 0x22, ColourSource::kVertex, Mode::kAddColored, 0x00},
             Case{0x25, 0x25, ColourSource::kIdentity, Mode::kBlendAlpha, 0x22},
             Case{0x00, 0x53, ColourSource::kIdentity, Mode::kMixSourceColor, 0x00},
         }) {
        // Both stages get the same colour source, because differing ones would select a
        // split-colour mode.
        Merge merge({Stage(kBase, c.first, c.firstColor), Stage(kDetail, c.next, c.firstColor)});
        ASSERT_EQ(merge.left, 1) << c.first << " " << c.next;
        EXPECT_EQ(merge.modes[0].modes[0], c.mode) << c.first << " " << c.next;
        EXPECT_EQ(merge.stages[0].stateBits & 0xFF, c.result) << c.first << " " << c.next;
        EXPECT_EQ(merge.stages[0].bundleCount, 2);
        EXPECT_EQ(merge.stages[0].bundles[1].images[0], kDetail);
        EXPECT_FALSE(merge.stages[1].active);
    }
}

TEST(VulkanStageMerge, PairsOutsideTheTableStayApart) {
    EXPECT_EQ(Merge({Stage(kBase, 0x65), Stage(kDetail, 0x65)}).left, 2);
    // Depth-test bits above the blend byte must agree.
    EXPECT_EQ(Merge({Stage(kBase, 0x00), Stage(kDetail, 0x13 | GLS_DEPTHFUNC_EQUAL)}).left, 2);
    // Both stages carry the same alpha-test bits, so it is the test itself, not a mismatch, that
    // blocks a pair which merges without it.
    ShaderPass tested = Stage(kBase, 0x00 | GLS_ATEST_GE_80);
    EXPECT_EQ(Merge({tested, Stage(kDetail, 0x13 | GLS_ATEST_GE_80)}).left, 2);
    EXPECT_EQ(Merge({Stage(nullptr, 0x00), Stage(kDetail, 0x13)}).left, 2);
}

TEST(VulkanStageMerge, DifferentColoursSplitTheMode) {
    Merge modulate({Stage(kBase, 0x00, ColourSource::kIdentity), Stage(kDetail, 0x13, ColourSource::kVertex)});
    EXPECT_EQ(modulate.modes[0].modes[0], Mode::kModulateSplitColors);
    Merge add({Stage(kBase, 0x00, ColourSource::kIdentity), Stage(kDetail, 0x22, ColourSource::kVertex)});
    EXPECT_EQ(add.modes[0].modes[0], Mode::kAddSplitColors);
}

TEST(VulkanStageMerge, ALightmapGoesSecond) {
    ShaderPass lightmap = Stage(kBase, 0x00);
    lightmap.bundles[0].lightmap = kOwnLightmap;
    Merge merge({lightmap, Stage(kDetail, 0x13)});
    ASSERT_EQ(merge.left, 1);
    EXPECT_EQ(merge.stages[0].bundles[0].images[0], kDetail);
    EXPECT_EQ(merge.stages[0].bundles[1].lightmap, kOwnLightmap);
}

TEST(VulkanStageMerge, TheSecondBundleKeepsItsFogAdjustment) {
    ShaderPass base = Stage(kBase, 0x00);
    ShaderPass detail = Stage(kDetail, 0x13);
    detail.fogAdjust = FogAdjust::kColor;
    Merge plain({base, detail});
    ASSERT_EQ(plain.left, 1);
    // The merged stage has a single fogAdjust, which belongs to bundle 0, so bundle 1's goes into
    // the mode entry.
    EXPECT_EQ(plain.modes[0].second_fog_adjust, FogAdjust::kColor);
    EXPECT_EQ(plain.stages[0].fogAdjust, FogAdjust::kNone);

    // Exchanged with a lightmap, each bundle takes its adjustment along.
    base.bundles[0].lightmap = kOwnLightmap;
    Merge exchanged({base, detail});
    ASSERT_EQ(exchanged.left, 1);
    EXPECT_EQ(exchanged.stages[0].fogAdjust, FogAdjust::kColor);
    EXPECT_EQ(exchanged.modes[0].second_fog_adjust, FogAdjust::kNone);
}

TEST(VulkanStageMerge, AThirdTextureNeedsEightUnits) {
    const std::vector<ShaderPass> three = {Stage(kBase, 0x00), Stage(kDetail, 0x13), Stage(kThird, 0x13)};
    Merge two_units(three, kTwoTextureUnits);
    EXPECT_EQ(two_units.left, 2);
    // The first two stages use up both units; the third stays separate and moves down from index 2
    // to 1.
    EXPECT_EQ(two_units.stages[1].bundles[0].images[0], kThird);

    Merge many_units(three, kManyTextureUnits);
    ASSERT_EQ(many_units.left, 1);
    EXPECT_EQ(many_units.stages[0].bundleCount, 3);
    EXPECT_EQ(many_units.stages[0].bundles[2].images[0], kThird);
    // Entry n of the inner modes describes bundle n + 1, as bundle 0 has nothing before it to
    // combine with.
    EXPECT_EQ(many_units.modes[0].modes[0], Mode::kModulate);
    EXPECT_EQ(many_units.modes[0].modes[1], Mode::kModulate);
}

}  // namespace
