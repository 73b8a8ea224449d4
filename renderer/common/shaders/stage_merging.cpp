/*
 * Rewrites a draft's stages in place so that fewer are drawn. For vertex lighting one stage is
 * left: an opaque shader takes the fittest texture of all its stages, any other shader chooses
 * between its first two. For white stages, the neighbour takes over the depth bits or the tint of
 * the stage that goes, which has to happen before the erase shifts the list.
 */
#include "renderer/common/shaders/stage_merging.h"

#include <algorithm>

#include "renderer/common/images/image.h"

namespace {

constexpr uint32_t kDepthBits = GLS_DEPTHMASK_TRUE | GLS_DEPTHTEST_DISABLE | GLS_DEPTHFUNC_EQUAL;

/// How unfit a stage is to stand for the whole shader.
int Penalty(const ShaderPass& stage) {
    constexpr int kForLightmap = 100;
    constexpr int kForOddCoordinates = 5;
    constexpr int kForOddColor = 3;
    const PassTexture& texture = stage.bundles[0];
    const ColourSource color = stage.colors[0].colorSource;
    // The other penalties add up to 13 at most, so a lightmap is chosen only if every stage has
    // one. A plain texture coloured by vertices scores 3, a lightmap with lightmap coordinates and
    // identity colour 105.
    return kForLightmap * (texture.lightmap != kNotALightmap) +
           kForOddCoordinates * (texture.coordSource != CoordSource::kTexture) +
           kForOddCoordinates * !texture.modifiers.empty() +
           kForOddColor * (color != ColourSource::kIdentity && color != ColourSource::kIdentityLighting);
}

void CollapseOpaque(ShaderDraft& draft) {
    ShaderPass& first = draft.stages[0];
    first.bundles[0] = std::ranges::min_element(draft.stages, {}, Penalty)->bundles[0];
    first.stateBits = (first.stateBits & ~kBlendBits) | GLS_DEPTHMASK_TRUE;
    first.colors[0].alphaSource = AlphaSource::kSkip;
    first.colors[0].colorSource =
        draft.shader.lightmapIndex == kLightmapNone ? ColourSource::kLightingDiffuse : ColourSource::kExactVertex;
}

/// Whether one stage fades in as the other fades out, so that either alone would blink.
bool CrossFade(const PassColor& a, const PassColor& b) {
    if (a.colorSource == ColourSource::kOneMinusEntity || b.colorSource == ColourSource::kOneMinusEntity) return true;
    const auto follows = [](const PassColor& color, WaveFunction function) {
        return color.colorSource == ColourSource::kWave && color.colorWave.function == function;
    };
    return (follows(a, WaveFunction::kSawtooth) && follows(b, WaveFunction::kInverseSawtooth)) ||
           (follows(b, WaveFunction::kSawtooth) && follows(a, WaveFunction::kInverseSawtooth));
}

void CollapseBlended(ShaderPass& first, const ShaderPass& second) {
    // After this copy the test below compares the stage with itself, so only a one-minus-entity
    // colour can still match.
    if (first.bundles[0].lightmap != kNotALightmap) first = second;
    if (CrossFade(first.colors[0], second.colors[0])) first.colors[0].colorSource = ColourSource::kIdentityLighting;
}

bool DrawsWhite(const ShaderPass& stage) {
    // An animation that begins with white may show other images later.
    return stage.bundles[0].images[0] == builtinImages.white && stage.bundles[0].frameCount <= 1;
}

bool IsUntinted(const ShaderPass& stage) {
    return stage.colors[0].colorSource == ColourSource::kIdentity && stage.colors[0].alphaSource == AlphaSource::kSkip;
}

void DropWhiteBase(ShaderDraft& draft) {
    const ShaderPass& first = draft.stages[0];
    ShaderPass& second = draft.stages[1];
    // The whole word is compared: 0x13 passes, but 0x113, which also writes depth, does not.
    if (!DrawsWhite(first) || !IsUntinted(first) || second.stateBits != kBlendFilter) return;
    // Over white, multiplying yields the second stage's own colour, so it can replace the base
    // without blending.
    second.stateBits = first.stateBits & kDepthBits;
    second.bundles[0].receivesDlights |= first.bundles[0].receivesDlights;
    draft.stages.erase_at(0);
}

void DropWhiteFilter(ShaderDraft& draft) {
    PassColor& color = draft.stages[0].colors[0];
    const ShaderPass& second = draft.stages[1];
    const PassColor& tint = second.colors[0];
    // Multiplying by tinted white equals tinting the first stage, whose colour slot is free
    // because it is untinted. Only the blend bits are compared, so a second stage that writes
    // depth qualifies too.
    if (!IsUntinted(draft.stages[0]) || !DrawsWhite(second) || tint.alphaSource != AlphaSource::kSkip ||
        (second.stateBits & kBlendBits) != kBlendFilter || second.bundles[0].receivesDlights) {
        return;
    }
    color.colorSource = tint.colorSource;
    color.colorWave = tint.colorWave;
    color.constant = tint.constant;
    draft.stages.erase_at(1);
}

}  // namespace

void R_CollapseForVertexLighting(ShaderDraft& draft) {
    if (draft.shader.sort == kSortOpaque) {
        CollapseOpaque(draft);
    } else {
        CollapseBlended(draft.stages[0], draft.stages[1]);
    }
    draft.stages[0].bundles[0].lightmap = kNotALightmap;
    draft.stages[0].bundles[0].vertexLightCollapsed = true;
    while (draft.stages.size() > 1) draft.stages.pop_back();
}

void R_MergeWhiteStages(ShaderDraft& draft) {
    DropWhiteBase(draft);
    // The first step may have left a single stage, and then there is no second to look at.
    if (draft.stages.size() > 1) DropWhiteFilter(draft);
}
