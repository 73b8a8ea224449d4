/*
 * Picks the one texture of a shader that dynamic lights should light, and later records where it
 * is. R_MarkDlightTexture sets a flag on a texture while the stages are still separate;
 * R_LocateDlightTexture turns that flag into a stage and bundle index once the stages have their
 * final places. The flag is the only link between the two, so whatever moves or merges textures
 * must carry it along.
 */
#include "renderer/common/shaders/dlight_stage.h"

#include <algorithm>

#include "renderer/common/images/image.h"

namespace {

constexpr uint32_t kBlendDoubleFilter = GLS_SRCBLEND_DST_COLOR | GLS_DSTBLEND_SRC_COLOR;
constexpr uint32_t kBlendOverByAlpha = GLS_SRCBLEND_ONE | GLS_DSTBLEND_SRC_ALPHA;
constexpr uint32_t kCutOutState = GLS_ATEST_GE_80 | GLS_DEPTHMASK_TRUE;

bool R_CoordModifiersAreStatic(const ShaderPass& stage) {
    return std::ranges::all_of(stage.bundles[0].modifiers,
                               [](const CoordModifier& modifier) { return R_CoordModifierIsStatic(modifier.kind); });
}

/// Whether a stage looks like an effect that is laid over the one chosen so far.
bool IsOverlay(const ShaderPass& stage, const ShaderPass& choice) {
    return stage.detail || stage.bundles[0].frameCount > choice.bundles[0].frameCount ||
           (R_CoordModifiersAreStatic(choice) && !R_CoordModifiersAreStatic(stage)) ||
           ((stage.stateBits & kBlendBits) == kBlendDoubleFilter &&
            (choice.stateBits & kBlendBits) == kBlendOverByAlpha);
}

/// The stage that shows the material itself. That is usually the one beside the lightmap.
ShaderPass* ChooseStage(ShaderDraft& draft) {
    ShaderPass* choice = nullptr;
    ShaderPass* lightmap = nullptr;
    for (ShaderPass& stage : draft.stages) {
        const PassTexture& texture = stage.bundles[0];
        if (texture.lightmap != kNotALightmap) {
            // Neighbours are found by pointer, which works because the stages are contiguous. With
            // the material at 0 and the lightmap at 1, the search ends here with stage 0; in the
            // reverse order it ends at the last break in the loop.
            if (choice && choice + 1 == &stage) break;
            lightmap = &stage;
            continue;
        }
        // Generated coordinates and the plain white image do not show the material, so such stages
        // are passed over.
        if (texture.coordSource != CoordSource::kTexture || texture.images[0] == builtinImages.white) continue;
        if (choice && IsOverlay(stage, *choice)) continue;
        if (choice && stage.stateBits == kBlendAdd && choice->stateBits == kCutOutState) break;
        choice = &stage;
        if (lightmap && lightmap + 1 == choice) break;
    }
    // With no suitable texture the last lightmap seen is used; with neither, the result is null
    // and nothing gets marked.
    return choice ? choice : lightmap;
}

}  // namespace

void R_MarkDlightTexture(ShaderDraft& draft) {
    const auto marked = [](const ShaderPass& stage) { return stage.bundles[0].receivesDlights; };
    if (std::ranges::any_of(draft.stages, marked) || draft.shader.isSky || draft.shader.RefusesDlights()) return;
    if (ShaderPass* stage = ChooseStage(draft)) stage->bundles[0].receivesDlights = true;
}

void R_LocateDlightTexture(ShaderDraft& draft) {
    Shader& shader = draft.shader;
    if (shader.sort == kSortSky || shader.sort >= kSortFog) return;
    // The loop does not stop at a match, so if several stages are marked the last one wins.
    for (int stage = 0; stage < std::ssize(draft.stages); ++stage) {
        const std::span bundles = std::span(draft.stages[stage].bundles).first(draft.stages[stage].bundleCount);
        const auto marked = std::ranges::find_if(bundles, &PassTexture::receivesDlights);
        if (marked == bundles.end()) continue;
        shader.dlightStage = stage;
        shader.dlightBundle = static_cast<int>(marked - bundles.begin());
    }
}
