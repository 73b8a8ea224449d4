/*
 * Turns the back end's stage descriptions into material plans and passes these to the binder, the
 * executor or the material language. Drawing, recording and judging use the same conversion, so a
 * change to it reaches all three. The liquid and unbind calls are forwarded as they come, and the
 * readiness test reads the shared `glxMaterial`.
 */
#include "renderer/common/shaders/shader_pass.h"
#include "renderer/glx/hooks.h"
#include "renderer/glx/ir/executor.h"
#include "renderer/glx/materials/component.h"
#include "renderer/glx/materials/material_state.h"
#include "renderer/glx/materials/program_cache.h"
#include "renderer/glx/timing/gpu_timing.h"

// The back end's way into the material renderer.

namespace {

/// What stands in for a stage when the back end names none: one texture, as the vertices colour it.
constexpr GLxStageDescription kDefaultStage = {
    .flags = 0,
    .stateBits = 0,
    .colorSource = ColourSource::kIdentity,
    .alphaSource = AlphaSource::kSkip,
    .coordSources = {CoordSource::kTexture, CoordSource::kUnset},
    .modifierCounts = {},
    .modifierKindBits = {},
    .modifierKindNibbles = {},
    .colorWave = WaveFunction::kNone,
    .alphaWave = WaveFunction::kNone,
    .stretchWaveNibbles = {},
    .fogAdjust = FogAdjust::kNone,
    .environment = 0,
    .fogPass = false,
};

// Flattens the enums to plain integers and the two texture bundles to separate fields, the form
// that the statistics record takes.
GLxStageStatistics StatisticsOf(GLxStageKind kind, const GLxStageDescription& stage, int vertexCount, int indexCount) {
    return {.kind = kind,
            .featureFlags = stage.flags,
            .stateBits = stage.stateBits,
            .rgbGen = static_cast<int>(stage.colorSource),
            .alphaGen = static_cast<int>(stage.alphaSource),
            .coordGen0 = static_cast<int>(stage.coordSources[0]),
            .coordGen1 = static_cast<int>(stage.coordSources[1]),
            .texMods0 = stage.modifierCounts[0],
            .texMods1 = stage.modifierCounts[1],
            .verts = vertexCount,
            .indexes = indexCount};
}

}  // namespace

// The cvar pointer is tested before it is read, so the question may be asked before the cvars are
// registered.
bool GLX_MaterialRendererActive() { return glxMaterial.ready && glxMaterial.renderer && glxMaterial.renderer->integer; }

bool GLX_DrawMaterialStage(const GLxStageDescription& stage) {
    return GLX_MaterialBindStage(GLX_MaterialPlanOfStage(stage));
}

bool GLX_BindDefaultMaterialStage() {
    // Comes before the bind, so that parameters set for an earlier stage are not carried into the
    // default one.
    GLX_MaterialForgetParameters();
    return GLX_MaterialBindStage(GLX_MaterialPlanOfStage(kDefaultStage));
}

bool GLX_DrawEnhancedLiquid(const GLxLiquidParams& params) { return GLX_MaterialBindLiquid(params); }

void GLX_MaterialUnbindProgram() { GLX_MaterialUnbind(); }

// The stage is counted before it is submitted, so the statistics include stages that the executor
// turns down; the result is the executor's alone.
bool GLX_RecordStageDraw(GLxStageKind kind, const GLxStageDescription& stage, int vertexCount, int indexCount) {
    GLX_StatsRecordMaterialStage(StatisticsOf(kind, stage, vertexCount, indexCount));
    return GLX_IrSubmitMaterialPlan(GLX_MaterialPlanOfStage(stage));
}

// Fills the caller's key as well as the verdict.
GLxMaterialVerdict GLX_MaterialJudgePlan(const GLxMaterialPlan& plan, GLxTier tier, GLxMaterialKey& key) {
    GLxMaterialVerdict verdict;
    verdict.built = GLX_MaterialLanguageFromBlock(plan, key, verdict.reasons);
    // The tier's reason is added to those already found. A stage with nothing against it, asked
    // about on a tier past kGL46, ends with that single reason and built false, even though its
    // key was made.
    if (tier > GLxTier::kGL46) {
        verdict.reasons |= kGLxReasonFeatureSet;
        verdict.built = false;
    }
    return verdict;
}

GLxMaterialVerdict GLX_MaterialJudgeStage(const GLxStageDescription& stage, GLxTier tier) {
    // Needed just for the call; the caller learns whether a key could be built, not the key
    // itself.
    GLxMaterialKey key;
    return GLX_MaterialJudgePlan(GLX_MaterialPlanOfStage(stage), tier, key);
}
