/*
 * Folds neighbouring shader stages into one stage of two or three bundles, looking up their two
 * blends in a table. vk_collapse_stages walks from the front and hands a pair at a time to
 * R_CollapseStagePair, which tests it, picks a mode, moves the second stage's bundle and colours
 * into the first and closes the gap, calling itself again when a third may follow. The stages and
 * their merge records are two spans that shift and shrink together, so that index i means the same
 * stage in both.
 */
#include "renderer/vulkan/draw/stage_merge_rules.h"

#include <algorithm>
#include <optional>

namespace {

using Mode = vk_multitexture_mode;

/// Two blends in a row that one pipeline of several textures draws: the mode and the blend it keeps.
struct CollapseRule {
    uint32_t first, next;
    Mode mode;
    // The blend bits the merged stage ends up with, in place of the first stage's own.
    uint32_t result;
};

constexpr uint32_t kOpaque = 0x00;
constexpr uint32_t kInverseAlphaAdd = GLS_SRCBLEND_ONE_MINUS_SRC_ALPHA | GLS_DSTBLEND_ONE;
constexpr uint32_t kInverseAlphaBlend = GLS_SRCBLEND_ONE_MINUS_SRC_ALPHA | GLS_DSTBLEND_SRC_ALPHA;
constexpr uint32_t kFilterByAlpha = GLS_SRCBLEND_DST_COLOR | GLS_DSTBLEND_SRC_ALPHA;

constexpr CollapseRule kRules[] = {
    {kOpaque, kBlendFilterReversed, Mode::kModulate, kOpaque},
    {kOpaque, kBlendFilter, Mode::kModulate, kOpaque},
    {kBlendFilter, kBlendFilter, Mode::kModulate, kBlendFilter},
    {kBlendFilterReversed, kBlendFilter, Mode::kModulate, kBlendFilter},
    {kBlendFilter, kBlendFilterReversed, Mode::kModulate, kBlendFilter},
    {kBlendFilterReversed, kBlendFilterReversed, Mode::kModulate, kBlendFilter},
    {kOpaque, kBlendAdd, Mode::kAdd, kOpaque},
    {kBlendAdd, kBlendAdd, Mode::kAdd, kBlendAdd},
    {kBlendAddByAlpha, kBlendAddByAlpha, Mode::kBlendAlpha, kBlendAdd},
    {kInverseAlphaAdd, kInverseAlphaAdd, Mode::kBlendOneMinusAlpha, kBlendAdd},
    {kOpaque, kBlendAlpha, Mode::kMixAlpha, kOpaque},
    {kOpaque, kInverseAlphaBlend, Mode::kMixOneMinusAlpha, kOpaque},
    {kOpaque, kFilterByAlpha, Mode::kMixSourceColor, kOpaque},
};

/// Three textures need this many units; two are always there.
constexpr int kUnitsForThreeTextures = 8;
// The stage itself and the two after it, counted before the first merge.
constexpr int kStagesForAThird = 3;

std::optional<CollapseRule> FindRule(uint32_t first, uint32_t next) {
    for (const CollapseRule& rule : kRules) {
        if (rule.first == (first & kBlendBits) && rule.next == (next & kBlendBits)) return rule;
    }
    return std::nullopt;
}

// A constant is compared just where its source reads it: two stages with other sources count as
// equal even if their unused constants differ.
bool SameColors(const PassColor& a, const PassColor& b) {
    if (a.colorSource != b.colorSource || a.alphaSource != b.alphaSource) return false;
    if (a.colorSource == ColourSource::kConstant &&
        (a.constant.r != b.constant.r || a.constant.g != b.constant.g || a.constant.b != b.constant.b))
        return false;
    return a.alphaSource != AlphaSource::kConstant || a.constant.a == b.constant.a;
}

// Both stages need an image, and outside the blend bits their state must be the same, since one
// draw has one depth and test state. An alpha test or a depth fragment on the first stage refuses
// the merge.
bool Mergeable(const ShaderPass& stage, const ShaderPass& next, uint32_t state_bits) {
    if (!stage.bundles[0].images[0] || !next.bundles[0].images[0]) return false;
    if (stage.depthFragment || (stage.stateBits & GLS_ATEST_BITS)) return false;
    return !((state_bits ^ next.stateBits) & ~kBlendBits);
}

/// The mode a rule gives this pair of stages.
Mode ModeOf(const CollapseRule& rule, const ShaderPass& stage, const ShaderPass& next) {
    Mode mode = rule.mode;
    if (mode == Mode::kAdd && stage.colors[0].colorSource != ColourSource::kIdentity) mode = Mode::kAddColored;
    if (!SameColors(stage.colors[0], next.colors[0])) {
        if (mode == Mode::kModulate) mode = Mode::kModulateSplitColors;
        if (mode == Mode::kAdd || mode == Mode::kAddColored) mode = Mode::kAddSplitColors;
    }
    return mode;
}

/// Merges stage i + 1 into stage i, and perhaps the one after into its third bundle; returns the stages merged.
int R_CollapseStagePair(uint32_t state_bits, std::span<ShaderPass> stages, std::span<vk_stage_merge> pending,
                        int texture_units, size_t i) {
    ShaderPass& stage = stages[i];
    const ShaderPass& next = stages[i + 1];
    if (!Mergeable(stage, next, state_bits)) return 0;
    const std::optional<CollapseRule> rule = FindRule(state_bits, next.stateBits);
    if (!rule) return 0;
    vk_stage_merge& merge = pending[i];
    vk_stage_modes& modes = merge.modes;
    const size_t stages_left = stages.size() - i;
    const Mode mode = ModeOf(*rule, stage, next);
    // Set in the nested call for a third bundle. One mode has to serve both further bundles, so a
    // differing one ends the merge at two.
    const bool has_mode = modes[0] != Mode::kNone;
    if (has_mode && modes[0] != mode) return 0;

    // Moves a lightmap from the first bundle to the second. Products and sums are the same in
    // either order while the colours match; the split modes are left as they are.
    const bool exchanges =
        (mode == Mode::kModulate || mode == Mode::kAdd) && !has_mode && stage.bundles[0].lightmap != kNotALightmap;
    const size_t into = has_mode ? 2 : 1;
    stage.bundles[into] = next.bundles[0];
    stage.colors[into] = next.colors[0];
    modes[into - 1] = mode;
    if (into == 1) merge.second_fog_adjust = next.fogAdjust;
    if (exchanges) {
        // r_lightmap shows the second texture alone.
        std::swap(stage.bundles[0], stage.bundles[1]);
        std::swap(stage.colors[0], stage.colors[1]);
        std::swap(stage.fogAdjust, merge.second_fog_adjust);
    }
    stage.bundleCount = int(into) + 1;
    stage.stateBits = (stage.stateBits & ~kBlendBits) | rule->result;

    // From here on `next` names another stage, so what is needed of it must already be copied.
    std::move(stages.begin() + ptrdiff_t(i) + 2, stages.end(), stages.begin() + ptrdiff_t(i) + 1);
    std::move(pending.begin() + ptrdiff_t(i) + 2, pending.end(), pending.begin() + ptrdiff_t(i) + 1);
    stages.back() = {};
    pending.back() = {};

    const bool third_possible =
        texture_units >= kUnitsForThreeTextures && stages_left >= kStagesForAThird && modes[1] == Mode::kNone;
    if (!third_possible) return 1;
    // The blending modes keep the pair's own state; an opaque pair goes on with the blend it was given.
    const bool blends = uint32_t(mode) >= uint32_t(Mode::kBlendAlpha);
    // Opaque, filter, filter with equal colours becomes one opaque stage of three modulated
    // bundles, while three additive stages stop at two here.
    if (!blends && (state_bits & kBlendBits) != kOpaque) return 1;
    // A kBlendAddByAlpha pair now carries kBlendAdd, which has no rule with a third
    // kBlendAddByAlpha; the blend from before the merge finds it.
    return 1 + R_CollapseStagePair(blends ? state_bits : stage.stateBits, stages.first(stages.size() - 1),
                                   pending.first(pending.size() - 1), texture_units, i);
}

}  // namespace

int vk_collapse_stages(std::span<ShaderPass> stages, std::span<vk_stage_merge> modes, int texture_units) {
    std::fill(modes.begin(), modes.end(), vk_stage_merge{});
    modes = modes.first(std::min(modes.size(), stages.size()));
    stages = stages.first(modes.size());
    // The index moves on after a merge too, since the pair call has already tried for a third.
    // Comparing i + 1 keeps an empty span from wrapping around.
    for (size_t i = 0; i + 1 < stages.size(); i++) {
        const int merged = R_CollapseStagePair(stages[i].stateBits, stages, modes, texture_units, i);
        stages = stages.first(stages.size() - size_t(merged));
        modes = modes.first(modes.size() - size_t(merged));
    }
    return int(stages.size());
}
