/*
 * Decides whether and how a shader fades where it nears the geometry behind it. The scale and bias
 * come from the draft, if it asked for fading, or from a table of known effect names; the mode
 * comes from how the stages blend. A shader gets a mode only if its stages agree on one, so the
 * draft's stages and sort must be settled before the call.
 */
#include "renderer/common/shaders/depth_fade.h"

#include <algorithm>

#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/script_reader.h"

namespace {

constexpr DepthFade kWide = {.scale = 1.0f / 24};
constexpr DepthFade kNarrow = {.scale = 1.0f / 8};
constexpr DepthFade kNarrowOnWalls = {.scale = 1.0f / 8, .bias = 4};

constexpr Named<DepthFade> kKnownEffects[] = {
    {"rocketExplosion", kWide},
    {"rocketExplosionNPM", kWide},
    {"grenadeExplosion", kWide},
    {"grenadeExplosionNPM", kWide},
    {"grenadeTOVE_NPM", kWide},
    {"grenadeTOVE", kWide},
    {"bloodTrail", kWide},
    {"sprites/particleSmoke", kWide},
    {"plasmaExplosion", kNarrowOnWalls},
    {"plasmaExplosionNPM", kNarrowOnWalls},
    {"plasmanewExplosion", kNarrowOnWalls},
    {"plasmanewExplosionNPM", kNarrowOnWalls},
    {"bulletExplosion", kNarrowOnWalls},
    {"bulletExplosionNPM", kNarrowOnWalls},
    {"railExplosion", kNarrow},
    {"railExplosionNPM", kNarrow},
    {"vozExplosion", kNarrow},
    {"vozExplosionNPM", kNarrow},
    {"bloodExplosion", kNarrow},
    {"bloodExplosionNPM", kNarrow},
    {"smokePuff", kNarrow},
    {"smokePuffNPM", kNarrow},
    {"shotgunSmokePuff", kNarrow},
    {"shotgunSmokePuffNPM", kNarrow},
};

DepthFadeMode ModeOf(const ShaderPass& stage) {
    // A stage that writes depth acts as a solid surface and does not fade, whatever its blend.
    if (stage.stateBits & GLS_DEPTHMASK_TRUE) return DepthFadeMode::kOff;
    switch (stage.stateBits & kBlendBits) {
        case kBlendAdd:
        case kBlendAddByAlpha:
        case GLS_SRCBLEND_ONE_MINUS_SRC_ALPHA | GLS_DSTBLEND_ONE: return DepthFadeMode::kAdditive;
        case kBlendAlpha: return DepthFadeMode::kAlphaBlend;
        case kBlendFilter:
        case kBlendFilterReversed: return DepthFadeMode::kModulate;
        case kBlendPremultiplied: return DepthFadeMode::kPremultiplied;
        default: return DepthFadeMode::kOff;
    }
}

}  // namespace

void R_AssignDepthFade(ShaderDraft& draft) {
    Shader& shader = draft.shader;
    // A draft that asked for fading skips the table, so its own scale and bias are kept even if
    // its name is listed.
    if (!draft.wantsDepthFade) {
        const DepthFade* known = R_FindNamed(kKnownEffects, shader.name);
        if (!known) return;
        shader.depthFade = *known;
    }
    if (!r_depthFade->integer || shader.sort <= kSortOpaque || draft.stages.empty() || draft.lostStages) return;
    const DepthFadeMode mode = ModeOf(draft.stages[0]);
    // One mode has to suit the whole shader. An additive stage followed by an alpha-blended one
    // gives two answers, so the mode is left as it was.
    if (std::ranges::all_of(draft.stages, [mode](const ShaderPass& stage) { return ModeOf(stage) == mode; })) {
        shader.depthFade.mode = mode;
    }
}
