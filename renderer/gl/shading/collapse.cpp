/*
 * Folds neighbouring shader stages into single draws of two textures and attaches the back end's
 * records to a shader. Backend_CollapseStages tries each pair in turn; R_MergePassesMultitexture
 * asks FindRule and CanShareColors whether one draw gives the same picture and, if so, changes the
 * first stage in place. The second is then overwritten by moving the later stages up, and the
 * returned count says how many still matter.
 */
#include <algorithm>

#include "renderer/common/backend.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/gl/api/capabilities.h"
#include "renderer/gl/shading/stream_stages.h"
#include "renderer/gl/world_buffers/shader_records.h"

namespace {

/// Two blends in a row that one draw of two textures can stand for.
struct CollapseRule {
    // The blend bits of the two stages as drawn separately; result is the blend of the merged draw
    // against the frame.
    uint32_t first, second;
    TextureCombine combine;
    uint32_t result;
};

constexpr uint32_t kNoBlend = 0;
// An opaque stage a followed by a filter b leaves a * b in the frame, which is what modulating the
// textures with no blend gives. Two additive stages add a + b to the frame, so they combine by
// adding and still blend by adding.
constexpr CollapseRule kRules[] = {
    {kNoBlend, kBlendFilterReversed, TextureCombine::kModulate, kNoBlend},
    {kNoBlend, kBlendFilter, TextureCombine::kModulate, kNoBlend},
    {kBlendFilter, kBlendFilter, TextureCombine::kModulate, kBlendFilter},
    {kBlendFilterReversed, kBlendFilter, TextureCombine::kModulate, kBlendFilter},
    {kBlendFilter, kBlendFilterReversed, TextureCombine::kModulate, kBlendFilter},
    {kBlendFilterReversed, kBlendFilterReversed, TextureCombine::kModulate, kBlendFilter},
    {kNoBlend, kBlendAdd, TextureCombine::kAdd, kNoBlend},
    {kBlendAdd, kBlendAdd, TextureCombine::kAdd, kBlendAdd},
};

const CollapseRule* FindRule(uint32_t firstBits, uint32_t secondBits) {
    // The XOR leaves the bits in which the stages differ. Only blend and depth mask may differ,
    // since a single draw has one setting for everything else.
    if ((firstBits ^ secondBits) & ~(kBlendBits | GLS_DEPTHMASK_TRUE)) return nullptr;
    for (const CollapseRule& rule : kRules) {
        if (rule.first == (firstBits & kBlendBits) && rule.second == (secondBits & kBlendBits)) return &rule;
    }
    return nullptr;
}

bool CanShareColors(const PassColor& first, const PassColor& second, TextureCombine combine) {
    if (first.colorSource != second.colorSource || first.alphaSource != second.alphaSource) return false;
    if (first.alphaSource == AlphaSource::kWave && first.alphaWave != second.alphaWave) return false;
    // In an adding texture environment the vertex colour scales only the first texture, so only
    // identity colours are accepted.
    if (combine == TextureCombine::kAdd)
        return display.config.textureEnvAdd && first.colorSource == ColourSource::kIdentity;
    return first.colorSource != ColourSource::kWave || first.colorWave == second.colorWave;
}

bool ConfinedToOneUnit(const PassTexture& first, const PassTexture& second) {
    return display.config.driverKind == kDriverSplitUnits &&
           first.images[0]->textureUnit == second.images[0]->textureUnit;
}

/// Takes the second stage into the first, if it can.
bool R_MergePassesMultitexture(ShaderPass& first, const ShaderPass& second) {
    if (!first.active || !second.active || ConfinedToOneUnit(first.bundles[0], second.bundles[0])) return false;
    const CollapseRule* rule = FindRule(first.stateBits, second.stateBits);
    if (!rule || !CanShareColors(first.colors[0], second.colors[0], rule->combine)) return false;

    first.bundles[1] = second.bundles[0];
    // r_lightmap shows the second texture alone.
    if (first.bundles[0].lightmap != kNotALightmap) std::swap(first.bundles[0], first.bundles[1]);
    first.bundleCount = 2;
    first.combines[0] = rule->combine;
    // All but the blend comes from the first stage, including its depth mask.
    first.stateBits = (first.stateBits & ~kBlendBits) | rule->result;
    return true;
}

}  // namespace

int Backend_CollapseStages(std::span<ShaderPass> stages) {
    if (!glCaps.multitexture || !r_ext_multitexture->integer) return static_cast<int>(stages.size());
    // After a merge the loop moves on, so a merged stage takes in no third one: four filter stages
    // become two. Writing i + 1 < size also keeps an empty span from wrapping around.
    for (size_t i = 0; i + 1 < stages.size(); ++i) {
        if (!R_MergePassesMultitexture(stages[i], stages[i + 1])) continue;
        *std::copy(stages.begin() + i + 2, stages.end(), stages.begin() + i + 1) = {};
        stages = stages.first(stages.size() - 1);
    }
    return static_cast<int>(stages.size());
}

void Backend_ShaderFinished(Shader& shader) {
    shader.backend = &R_HunkNew<BackendShader>();
    for (ShaderPass& stage : shader.stages) {
        stage.backend = &R_HunkNew<BackendPass>();
        // The description is worked out from the stage as it stands at this call.
        stage.backend->settled = RB_SettledStageDescription(stage);
    }
}
