/*
 * Chooses the pipelines that each stage of a shader is drawn with and stores their indices in the
 * stage's backend record. Settings common to the shader go into a template definition, which is
 * then completed for each stage and registered through alloc_pipeline, where equal definitions
 * share an index. Along the way the stage itself is changed: coordinate source and fog adjustment
 * are cleared once a pipeline takes over their work.
 */
#include "renderer/vulkan/pipelines/stage_pipelines.h"

#include "renderer/common/backend.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/world/lightmaps.h"
#include "renderer/common/world/world.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/resources/render_targets.h"

namespace {

size_t WorldFogVolumes() { return R_FogVolumeCount(R_WorldOfNewShaders()); }

/// The words every stage of the shader shares.
vk_pipeline_def StageTemplate(const Shader& shader) {
    vk_pipeline_def def{};
    def.face_culling = vk_face_culling(shader.cullType);
    def.polygon_offset = shader.polygonOffset;
    // A stage that writes depth must keep its fragments, or what is behind shows through.
    const bool first_writes_depth = !shader.stages.empty() && (shader.stages[0].stateBits & kStateDepthWrite);
    // Only the first stage is looked at, but the answer holds for all stages of the shader.
    def.allow_discard = first_writes_depth ? 0 : 1;
    return def;
}

// Fading is limited to stages with no image in their second bundle and no depth-fragment pass.
bool StageFadesWithDepth(const Shader& shader, const ShaderPass& stage) {
    return vk_depth_texture_supported() && shader.depthFade.mode != DepthFadeMode::kOff &&
           !stage.bundles[1].images[0] && !stage.depthFragment;
}

void RegisterStage(Shader& shader, ShaderPass& stage, vk_pipeline_def def, bool fog_blended) {
    BackendPass& backend = *stage.backend;
    def.state_bits = stage.stateBits;
    def.depth_fade = StageFadesWithDepth(shader, stage);

    vk_stage_program program = vk_choose_stage_program(stage, fog_blended, overbright.identityLightByte);
    if (vk_stage_computes_environment(stage, program.type, lightmaps.merged)) {
        vk_promote_to_environment(program);
        // The vertex module now makes these coordinates, so they are unset here and the normals
        // and eye it works from are requested instead.
        stage.bundles[0].coordSource = CoordSource::kUnset;
        shader.backend->tess_needs |= kTessNormalsAndEye;
    }
    def.shader_type = program.type;
    def.identity_color = program.identity_color;
    def.identity_alpha = program.identity_alpha;
    backend.attribute_mask = program.attribute_mask;

    def.mirror = 0;
    backend.pipelines[kStagePipelineNormal] = alloc_pipeline(0, def, true);
    def.mirror = 1;
    // Mirrored forms are only registered; their pipelines are built when first bound.
    backend.pipelines[kStagePipelineMirrored] = alloc_pipeline(0, def, false);
    if (stage.depthFragment) {
        vk_pipeline_def depth = def;
        depth.shader_type = kShaderDepthFragment;
        depth.mirror = 0;
        backend.pipelines[kStagePipelineDepthFragment] = alloc_pipeline(0, depth, true);
        depth.mirror = 1;
        backend.pipelines[kStagePipelineMirroredDepthFragment] = alloc_pipeline(0, depth, false);
    }
    if (!fog_blended || WorldFogVolumes() == 0) return;
    for (const bool mirrored : {false, true}) {
        vk_pipeline_def fogged{};
        // Starts from the registered definition, so the fogged form differs only in the two fields
        // set below.
        vk_get_pipeline_def(backend.pipelines[vk_stage_pipeline_slot(mirrored, false)], fogged);
        fogged.fog_variant = 1;
        fogged.acff = vk_fog_adjust(stage.fogAdjust);
        backend.pipelines[vk_stage_pipeline_slot(mirrored, true)] = alloc_pipeline(0, fogged, false);
    }
    // Cleared only after both fogged definitions have read it.
    stage.fogAdjust = FogAdjust::kNone;
    shader.backend->fog_blended = true;
}

}  // namespace

void vk_select_stage_pipelines(Shader& shader) {
    const bool fog_blended = vk_fog_blends_into_stages(shader, {WorldFogVolumes(), vk.max_bound_descriptor_sets});
    const vk_pipeline_def def = StageTemplate(shader);
    // Reset before the loop, because stages only add bits to it.
    shader.backend->tess_needs = kTessPositions;
    for (ShaderPass& stage : shader.stages) RegisterStage(shader, stage, def, fog_blended);
}
