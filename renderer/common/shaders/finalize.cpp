/*
 * Turns a parsed draft into a registered shader. The stages are surveyed first, because the sort
 * order, the fog adjustment and the lightmap check rest on what they do as written. Stages from
 * the first one without an image onwards are then cut, and the rest are simplified and merged. The
 * fog pass is chosen last from the settled sort, and the draft goes to GeneratePermanentShader.
 */
#include <algorithm>

#include "renderer/common/backend.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/depth_fade.h"
#include "renderer/common/shaders/dlight_stage.h"
#include "renderer/common/shaders/draft.h"
#include "renderer/common/shaders/shader_table.h"
#include "renderer/common/shaders/stage_merging.h"

namespace {

/// Stretching divides by its wave.
constexpr float kLeastStretchAmplitude = 0.000001f;

/// What the stages that have an image do, taken together.
struct StageSurvey {
    // Taken before any merging, and cleared when the stages are collapsed for vertex lighting.
    bool hasLightmap = false;
    bool writesDepth = false;
    // Stays false when the first stage is opaque, however the later ones blend.
    bool blended = false;
};

// Compares the whole blend combination, so one that is not listed gets no adjustment. An additive
// stage, for instance, has its colour adjusted, since its colour is what it adds to the picture.
FogAdjust FogAdjustFor(uint32_t blend) {
    switch (blend) {
        case kBlendAdd:
        case kBlendDarken: return FogAdjust::kColor;
        case kBlendAlpha: return FogAdjust::kAlpha;
        case kBlendPremultiplied: return FogAdjust::kColorAndAlpha;
        default: return FogAdjust::kNone;
    }
}

void DropDetailStages(ShaderDraft& draft) {
    // Runs backwards so that erasing a stage does not shift those still to be visited. A detail
    // stage without an image is kept here, and SurveyStages then reports it.
    for (size_t i = draft.stages.size(); i-- > 0;) {
        if (draft.stages[i].detail && draft.stages[i].bundles[0].images[0]) draft.stages.erase_at(i);
    }
}

StageSurvey SurveyStages(ShaderDraft& draft) {
    StageSurvey survey;
    for (ShaderPass& stage : draft.stages) {
        if (!stage.bundles[0].images[0]) {
            R_Warn("Shader %s has a stage with no image\n", draft.shader.name);
            stage.active = false;
            continue;
        }
        survey.hasLightmap |= stage.bundles[0].lightmap != kNotALightmap;
        survey.writesDepth |= (stage.stateBits & GLS_DEPTHMASK_TRUE) != 0;
        // Over an opaque first stage the surface as a whole is opaque. A lightmap stage followed
        // by a filter stage therefore leaves the survey unblended and sorts as opaque.
        if ((stage.stateBits & kBlendBits) && (draft.stages[0].stateBits & kBlendBits)) {
            stage.fogAdjust = FogAdjustFor(stage.stateBits & kBlendBits);
            survey.blended = true;
        }
    }
    return survey;
}

void CutAtInactiveStage(ShaderDraft& draft) {
    // Popping from the back removes the first inactive stage and everything after it. Of four
    // stages with the second inactive, one remains. An empty list satisfies all_of, so the loop
    // ends.
    while (!std::ranges::all_of(draft.stages, &ShaderPass::active)) {
        draft.stages.pop_back();
        draft.lostStages = true;
    }
}

float DefaultSort(const Shader& shader, const StageSurvey& survey) {
    // Polygon offset wins over blending, so an offset surface sorts as a decal even if it is
    // translucent.
    if (shader.polygonOffset) return kSortDecal;
    if (!survey.blended) return kSortOpaque;
    return survey.writesDepth ? kSortSeeThrough : kSortBlend;
}

bool ReadsNormals(const ShaderPass& stage) {
    const CoordSource coords = stage.bundles[0].coordSource;
    return coords == CoordSource::kEnvironment || coords == CoordSource::kFirstPersonEnvironment ||
           stage.colors[0].colorSource == ColourSource::kLightingDiffuse ||
           stage.colors[0].alphaSource == AlphaSource::kLightingSpecular;
}

// Flags are only ever added, so this can run again after the stages change. Needs noted for stages
// that are later merged away remain set.
void NoteVertexNeeds(ShaderDraft& draft) {
    Shader& shader = draft.shader;
    for (const ShaderPass& stage : draft.stages) {
        shader.needsLightmapCoords |= stage.bundles[0].coordSource == CoordSource::kLightmap;
        shader.needsNormals |= ReadsNormals(stage);
    }
    for (const VertexDeform& deform : draft.deforms) {
        using enum DeformKind;
        shader.needsNormals |=
            deform.kind == kWave || deform.kind == kNormal || deform.kind == kBulge || deform.kind == kText;
    }
}

/// These colour sources write the same alpha as their namesakes.
void SkipRedundantAlpha(PassColor& color) {
    if ((color.colorSource == ColourSource::kIdentity && color.alphaSource == AlphaSource::kIdentity) ||
        (color.colorSource == ColourSource::kConstant && color.alphaSource == AlphaSource::kConstant) ||
        (color.colorSource == ColourSource::kVertex && color.alphaSource == AlphaSource::kVertex)) {
        color.alphaSource = AlphaSource::kSkip;
    }
}

void KeepStretchesFinite(PassTexture& texture) {
    for (CoordModifier& modifier : texture.modifiers) {
        float& amplitude = modifier.wave.amplitude;
        if (modifier.kind == CoordModifierKind::kStretch && B_AbsFloat(amplitude) < kLeastStretchAmplitude) {
            // The sign is kept, and an amplitude of exactly zero becomes the positive minimum.
            amplitude = amplitude < 0 ? -kLeastStretchAmplitude : kLeastStretchAmplitude;
        }
    }
}

void SimplifyStages(ShaderDraft& draft, StageSurvey& survey) {
    if (draft.stages.size() < 2) return;
    if (!R_UsesVertexLighting()) {
        R_MergeWhiteStages(draft);
    } else if (!draft.noVertexLightCollapse) {
        R_CollapseForVertexLighting(draft);
        // R_FinalizeShader then resets a real lightmap index to kLightmapNone, as for a shader
        // that had no lightmap stage.
        survey.hasLightmap = false;
        // The collapse may have brought in lighting by the normals.
        NoteVertexNeeds(draft);
    }
}

void CollapseIntoMultitexture(ShaderDraft& draft) {
    // The surviving stages are at the front, and the call returns how many there are, so the
    // surplus is popped from the back.
    const int left = Backend_CollapseStages({draft.stages.data(), draft.stages.size()});
    while (std::ssize(draft.stages) > left) draft.stages.pop_back();
    draft.shader.multitextured = std::ranges::any_of(draft.stages, &ShaderPass::IsMultitextured);
}

FogPass FogPassOf(const Shader& shader) {
    // The comparison relies on the sort values being ordered: whatever sorts no later than opaque
    // gets the equal-depth pass, even a surface with fog contents.
    if (shader.sort <= kSortOpaque) return FogPass::kDepthEqual;
    return shader.contentFlags & kContentsFog ? FogPass::kDepthLessOrEqual : FogPass::kNone;
}

}  // namespace

Shader* R_FinalizeShader(ShaderDraft& draft) {
    Shader& shader = draft.shader;
    if (!r_detailtextures->integer) DropDetailStages(draft);
    StageSurvey survey = SurveyStages(draft);
    if (shader.isSky) shader.sort = kSortSky;
    // kSortBad stands for a sort that the script left open. A sky has already been given its own
    // sort, which overrides the script's.
    if (shader.sort == kSortBad) shader.sort = DefaultSort(shader, survey);
    // Tested before the cut, so a shader that loses all its stages for want of images does not
    // turn into a fog shader.
    if (draft.stages.empty() && !shader.isSky) shader.sort = kSortFog;
    CutAtInactiveStage(draft);

    NoteVertexNeeds(draft);
    for (ShaderPass& stage : draft.stages) {
        SkipRedundantAlpha(stage.colors[0]);
        KeepStretchesFinite(stage.bundles[0]);
    }
    SimplifyStages(draft, survey);
    // The two dlight calls stand on either side of the multitexture collapse. The collapse can
    // remove stages, so a position found before it might not hold afterwards.
    R_MarkDlightTexture(draft);
    if (r_ext_multitexture->integer) CollapseIntoMultitexture(draft);
    R_LocateDlightTexture(draft);

    if (shader.lightmapIndex >= 0 && !survey.hasLightmap) {
        R_DeveloperPrint("WARNING: shader '%s' has lightmap but no lightmap stage!\n", shader.name);
        shader.lightmapIndex = kLightmapNone;
    }
    shader.fogPass = FogPassOf(shader);
    R_AssignDepthFade(draft);
    return GeneratePermanentShader(draft);
}
