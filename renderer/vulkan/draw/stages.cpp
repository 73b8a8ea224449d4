/*
 * Draws the batch held in `tess` through its shader's stages, then adds projected lights and fog.
 * RB_DrawBatchStages is the way in: it readies the vertices, leaves early for a light pass, draws
 * the stages between the two liquid calls, and ends with the passes laid on top. Those passes
 * reuse the geometry the stages bound, so they have to come after them. The uniform values gather
 * in one shared block, which must be pushed after it is written and before the draw that reads it.
 */
#include "renderer/vulkan/draw/stages.h"

#include <algorithm>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/lights/projected_light.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/tessellator/stage_values.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/world.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/draw_path.h"
#include "renderer/vulkan/draw/draw_rules.h"
#include "renderer/vulkan/draw/effects.h"
#include "renderer/vulkan/draw/shader_records.h"
#include "renderer/vulkan/draw/tess_draw.h"
#include "renderer/vulkan/module/hooks.h"

namespace {

constexpr float kByteScale = 1.0f / 255.0f;
constexpr uint8_t kOpaqueAlpha = 255;
constexpr int kMainScene = 1;
/// A shader draws at most so many stages.
constexpr size_t kMaxDrawnStages = 8;
constexpr float kDefaultSpecularPower = 10.0f;
constexpr float kDefaultSpecularColor = -0.2f;
/// Projected lights: the vertices they light, and how.
constexpr uint32_t kProjectedLightMask = GEOM_COLOR0 | GEOM_TEXCOORD0;

// Lives on from stage to stage and batch to batch. The setters overwrite just their own fields, so
// a value that must not linger has to be reset by its setter, as RB_SetupDepthFade does.
UBO stageBlock;

// The shader must have been through Backend_ShaderFinished, which creates this record; there is no
// null check.
const BackendShader& ShaderRecord() { return *tess.shader->backend; }

/// The pipeline of a stage for this view.
vk_pipeline_index StagePipeline(const ShaderPass& stage, bool fog) {
    // The pipelines were chosen when the shader was finished; here the mirrored view and the fog
    // variant merely select among them.
    return stage.backend->pipelines[size_t(vk_stage_pipeline_slot(backEnd.view.IsMirrored(), fog))];
}

/// In a shadow map's view the stage draws with the caster's culling, and two-sided into the sun's atlas.
vk_pipeline_index CasterPipeline(vk_pipeline_index index) {
    // The definition is copied out and changed, so the stage's own pipeline keeps its culling for
    // the ordinary views.
    vk_pipeline_def def;
    vk_get_pipeline_def(index, def);
    def.face_culling = tess.casterPass ? vk_face_culling::kTwoSided : vk_face_culling(tess.casterCull);
    return alloc_pipeline(vk.pipelines_world_base, def, false);
}

bool DrawsShadowCasters() { return tess.casterPass || (backEnd.view.flags & kViewShadowMap); }

/// Shadow atlases keep depth alone, and the casters' shader neither tests alpha nor discards: of their vertices only
/// the positions change a pixel.
bool DrawsDepthOnly() { return DrawsShadowCasters() && tess.shader == builtinShaders.missing; }

// Needs a current entity, which PrepareBundles checks. Alpha is 1 unless the stage takes it from
// the entity: with an entity alpha of 51 the block gets 0.2 for an entity alpha source and 1 for
// another.
void SetEntityColor(UBO& block, int bundle, const PassColor& colors) {
    const ByteColor color = backEnd.entity->shaderColor;
    const bool entity_alpha = colors.alphaSource == AlphaSource::kEntity;
    block.ent_color(bundle) = {color.r * kByteScale, color.g * kByteScale, color.b * kByteScale,
                               entity_alpha ? color.a * kByteScale : 1.0f};
}

/// r_lightmap shows the lightmaps alone, and white in their place on lightmapped stages.
bool ShowsLightmapOnly(const ShaderPass& stage) {
    if (!r_lightmap->integer) return false;
    const bool vertex_lit = stage.bundles[0].vertexLightCollapsed && r_vertexLight->integer && !r_uifullscreen->integer;
    return stage.bundles[1].lightmap != kNotALightmap || vertex_lit;
}

// Wider than ShowsLightmapOnly: a lightmap in the first bundle ends the shader too, though it
// needs no white texture in its place.
bool EndsAtLightmap(const ShaderPass& stage) {
    if (!r_lightmap->integer) return false;
    return stage.bundles[0].lightmap != kNotALightmap || stage.bundles[1].lightmap != kNotALightmap ||
           stage.bundles[0].vertexLightCollapsed;
}

/// Fills the stage's bundles into the material and the stage values; returns the stage's attribute mask.
uint32_t PrepareBundles(const ShaderPass& stage, uint32_t mask, vk_material_descriptors& material) {
    // Bits of further bundles follow those of bundle 0, so shifting by b tests the same attribute
    // for bundle b. The widened mask is returned because the upload in DrawStage needs it.
    mask |= stage.backend->attribute_mask;
    const bool depth_only = DrawsDepthOnly();
    for (int b = 0; b < stage.bundleCount; b++) {
        const PassTexture& texture = stage.bundles[size_t(b)];
        // A bundle without image or video leaves its slot as vk_clear_material_record set it.
        if (!texture.images[0] && !texture.isVideo) continue;
        vk_set_material_descriptor(material, kSlotTexture0 + b, RB_StageImageDescriptor(texture));
        // The descriptor is still set, but coordinates and colours would be wasted work, as
        // DrawStage then uploads positions alone.
        if (depth_only) continue;
        if (mask & (GEOM_TEXCOORD0 << b)) RB_ComputeStageTexCoords(size_t(b), texture);
        if (mask & (GEOM_COLOR0 << b)) RB_ComputeStageColors(stage, size_t(b));
        if ((mask & (kStageNeedsEntityColor0 << b)) && backEnd.entity)
            SetEntityColor(stageBlock, b, stage.colors[size_t(b)]);
    }
    return mask;
}

void DrawStage(const ShaderPass& stage, uint32_t mask, bool fog_variant) {
    vk_pipeline_index pipeline = StagePipeline(stage, fog_variant);
    if (DrawsShadowCasters()) pipeline = CasterPipeline(pipeline);
    vk_set_pipeline(pipeline);
    DrawsDepthOnly() ? vk_upload_tess_positions(mask) : vk_upload_tess_geometry(mask);
    vk_draw_tess(vk_batch.draw_depth_range, true);
    // A stage with a depth fragment is drawn twice from the same bound vertices, indexes and
    // descriptors; the second draw changes nothing but the pipeline.
    if (!stage.depthFragment) return;
    const int depth_slot =
        backEnd.view.IsMirrored() ? kStagePipelineMirroredDepthFragment : kStagePipelineDepthFragment;
    vk_set_pipeline(stage.backend->pipelines[size_t(depth_slot)]);
    vk_draw_tess(vk_batch.draw_depth_range, true);
}

// Fog index 0 stands for no fog.
bool BatchHasFogToDraw() { return tess.fogIndex != 0 && tess.shader->fogPass != FogPass::kNone; }

/// The fog programs compute the amount from the fog coordinates when the stage block's fogEyeT.z is this.
constexpr float kAnalyticFogAmount = 1.0f;

// The hook is optional; without it the mode is 0.
float FogAmountMode() {
    const auto analytic = vk_hooks().analytic_fog;
    return analytic && analytic() ? kAnalyticFogAmount : 0.0f;
}

/// Fog drawn inside the stages, in place of a pass of its own.
bool FogBlendedIntoStages() { return BatchHasFogToDraw() && ShaderRecord().fog_blended && !RB_LiquidEligible(); }

// Lights are projected onto opaque sorts alone, and not where the stages already contain the fog,
// since the light would then be added on top of it.
bool ProjectsLegacyLights(bool fog_blended) {
    return r_dlightMode->integer == kDlightsProjected && tess.dlightMask && tess.shader->sort <= kSortOpaque &&
           !tess.shader->RefusesDlights() && !fog_blended;
}

/// The light's colours into the first colour array, as bytes.
void CopyLightColors(const ProjectedLight& projection) {
    // Overwrites the colours computed for the stages, so it must not run before they are drawn.
    for (int i = 0; i < tess.vertexCount; i++) {
        const Vec4& c = projection.colors[size_t(i)];
        tess.stageColors[0][size_t(i)] = {B_FloatToByte(c.x * 255), B_FloatToByte(c.y * 255), B_FloatToByte(c.z * 255),
                                          kOpaqueAlpha};
    }
}

vk_pipeline_index ProjectionPipeline(const DynamicLight& light) {
    const Shader& shader = *tess.shader;
    return vk.standard_pipelines
        .dlight_projection[light.additive][size_t(shader.cullType)][shader.polygonOffset ? 1 : 0];
}

/// Draws each projected light that reaches the batch. True when the indexes bound are no longer the batch's.
bool RB_ProjectDlights() {
    // Light i owns bit i of the batch's mask, so lights from kMaxMaskedLights on are not looked
    // at.
    bool replaced = false;
    const std::span<const DynamicLight> lights = backEnd.scene.lights;
    for (size_t i = 0; i < std::min<size_t>(lights.size(), kMaxMaskedLights); i++) {
        const uint32_t bit = 1u << i;
        if (!(tess.dlightMask & bit)) continue;
        const ProjectedLight& projection = RB_ProjectLightOntoBatch(lights[i], bit);
        if (projection.indexes.empty()) continue;
        tess.stageTexCoordPtr[0] = projection.texCoords.data();
        CopyLightColors(projection);

        vk_material_descriptors material;
        vk_clear_material_record(material);
        vk_set_material_descriptor(material, kSlotTexture0, R_ImageDescriptor(builtinImages.dlight));
        vk_bind_material_descriptors(material);
        vk_set_pipeline(ProjectionPipeline(lights[i]));
        // Replaces the bound index buffer by the triangles this light reaches. The positions stay
        // bound from the stages, which is why kProjectedLightMask leaves them out.
        vk_upload_index_array(uint32_t(projection.indexes.size()), projection.indexes.data());
        vk_upload_tess_geometry(kProjectedLightMask);
        vk_draw_tess(vk_depth_range::kFull, true);
        backEnd.counters.dlightVertices += tess.vertexCount - projection.culledVertices;
        backEnd.counters.dlightIndexes += int(projection.indexes.size());
        // A list as long as the batch's counts as the same indexes. With 300 in the batch, a light
        // that keeps 120 sets the flag and one that keeps 300 does not. The flag stays set for
        // later lights, at worst costing one more upload.
        if (int(projection.indexes.size()) < tess.indexCount) replaced = true;
    }
    return replaced;
}

void DrawFogPass(bool indexes_replaced) {
    const Shader& shader = *tess.shader;
    // The table has no entry for kNone, hence the subtraction. Callers must have checked
    // BatchHasFogToDraw, or the index would be out of range.
    const size_t pass_kind = size_t(shader.fogPass) - 1;
    vk_set_pipeline(vk.standard_pipelines.fog[pass_kind][size_t(shader.cullType)][shader.polygonOffset ? 1 : 0]);
    // The fog has to cover the whole batch, not just the triangles of the last light.
    if (indexes_replaced) vk_upload_tess_indexes();
    RB_SetupFogUniforms(stageBlock);
    vk_push_stage_uniforms(stageBlock);
    vk_material_descriptors material;
    vk_clear_material_record(material);
    vk_set_material_descriptor(material, kSlotTexture1, R_ImageDescriptor(builtinImages.fog));
    vk_bind_material_descriptors(material);
    vk_draw_tess(vk_depth_range::kFull, true);
}

/// Whether the current entity draws in the view weapon's range.
bool EntityIsViewWeapon() { return backEnd.entity && (backEnd.entity->renderfx & kRenderDepthHack); }

}  // namespace

// Gives other drawing code the same block, so what it writes goes out with the next push from
// here.
UBO& RB_StageUniforms() { return stageBlock; }

// The cases are tried in order: video, screen map, animation, single image. A video therefore wins
// over the other fields, and an animated bundle must have an image for each of its frames.
VkDescriptorSet RB_StageImageDescriptor(const PassTexture& bundle) {
    if (bundle.isVideo) {
        // The frame is advanced and uploaded before its image is handed out, so that the draw
        // shows the current one.
        services.AdvanceCinematic(bundle.videoHandle);
        services.UploadCinematicFrame(bundle.videoHandle);
        return R_ImageDescriptor(R_CinematicImage(bundle.videoHandle));
    }
    if (bundle.samplesScreen) {
        // Black stands in until the screen map is available and has a descriptor.
        if (vk.screenMap.available && vk.screenMap.color_descriptor) return vk.screenMap.color_descriptor;
        return R_ImageDescriptor(builtinImages.black);
    }
    if (bundle.frameCount > 1) {
        return R_ImageDescriptor(
            bundle.images[size_t(vk_animation_frame(tess.shaderTime, bundle.framesPerSecond, bundle.frameCount))]);
    }
    return R_ImageDescriptor(bundle.images[0]);
}

// Returns false and leaves the block untouched when the batch has no fog to draw.
bool RB_SetupFogUniforms(UBO& block) {
    if (!BatchHasFogToDraw()) return false;
    const FogPlanes planes = RB_ComputeFogPlanes(tess.fogIndex);
    block.fogDistanceVector = planes.distance;
    // Fog without a surface has no depth to measure: a zero vector with an eye depth of 1 gives
    // the same value at every vertex.
    block.fogDepthVector = planes.fog->hasSurface ? planes.depth : Vec4{};
    block.fogEyeT = {planes.fog->hasSurface ? planes.eyeDepth : 1.0f, planes.eyeOutside ? 0.0f : 1.0f, FogAmountMode(),
                     0};
    const ByteColor color = planes.fog->color;
    block.fogColor = {color.r * kByteScale, color.g * kByteScale, color.b * kByteScale, color.a * kByteScale};
    return true;
}

// The intensity goes to the shader for a first image that was mipmapped or resized on upload and
// is not exempt. With r_intensity at 1.5, an image 256 wide and uploaded at 128 gets 1.5; one
// without mipmaps uploaded at its own size gets 1. The specular values fill the other three
// components.
void RB_SetupTexFactors(UBO& block, const ShaderPass& stage) {
    float intensity = 1.0f;
    const Image* image = stage.bundles[0].images[0];
    if (r_intensity->value > 1.0f && image && !(image->flags & kImageNoLightScale) &&
        ((image->flags & kImageMipmapped) || image->uploadWidth != image->width ||
         image->uploadHeight != image->height)) {
        intensity = r_intensity->value;
    }
    const vk_specular_split split = vk_split_specular_color(R_CvarValueOr(r_dlightSpecColor, kDefaultSpecularColor));
    block.texFactors = {intensity, R_CvarValueOr(r_dlightSpecPower, kDefaultSpecularPower), split.z, split.w};
}

// The fade reads the depth through kSlotTexture1, so the stage must have no second image of its
// own.
bool RB_StageCanFade(const ShaderPass* stage) {
    const int kind = int(tess.shader->depthFade.mode);
    return r_depthFade && r_depthFade->integer && stage && kind >= 1 && kind <= 4 && !stage->bundles[1].images[0] &&
           !stage->depthFragment && vk_depth_texture_supported();
}

bool RB_ViewCanFade() { return backEnd.scene.HasWorld() && !EntityIsViewWeapon() && vk_depth_texture_available(); }

// The near distance must not be zero. With near 4 and far 4096 the block gets a ratio of 1024,
// then 4096 itself. The mask holds the channels to scale from bit 0 and those to bias from bit 4.
void RB_WriteDepthFade(UBO& block, float near_distance) {
    constexpr int kScaleBits = 0, kBiasBits = 4;
    const DepthFade& fade = tess.shader->depthFade;
    const float far_distance = backEnd.view.farDistance;
    block.depthFadeInfo = {far_distance / near_distance, far_distance, fade.scale, fade.bias};
    const uint32_t mask = vk_depth_fade_mask(int(fade.mode));
    block.depthFadeScale = vk_depth_fade_channels(mask, kScaleBits);
    block.depthFadeBias = vk_depth_fade_channels(mask, kBiasBits);
}

// Returns whether the stage is of the fading kind, not whether it fades in this view: true also
// comes back when the view cannot fade and the info stays zero.
bool RB_SetupDepthFade(UBO& block, const ShaderPass* stage, vk_material_descriptors& material) {
    // Clears what an earlier stage left in the shared block.
    block.depthFadeInfo = {};
    if (!RB_StageCanFade(stage)) return false;
    if (!RB_ViewCanFade()) {
        // The pipeline samples the depth all the same, so the slot must hold a set.
        vk_set_material_descriptor(material, kSlotTexture1,
                                   vk_depth_texture_ready() ? vk.depth_fade_descriptor : VK_NULL_HANDLE);
        return true;
    }
    RB_WriteDepthFade(block, r_znear->value);
    vk_set_material_descriptor(material, kSlotTexture1, vk.depth_fade_descriptor);
    return true;
}

void RB_DrawShaderStages(bool fog_blended) {
    vk_upload_tess_indexes();
    uint32_t mask = ShaderRecord().tess_needs;
    bool fog_variant = false;
    // True while the block holds an eye position that has not been pushed.
    bool block_pending = false;
    if (fog_blended) {
        fog_variant = RB_SetupFogUniforms(stageBlock);
    } else {
        // Drops the need from the vertex mask alone; the test below reads the record again and
        // still fills eyePos.
        mask &= ~uint32_t(kStageNeedsEyePosition);
    }
    if (fog_blended || (ShaderRecord().tess_needs & kStageNeedsEyePosition)) {
        stageBlock.eyePos = Vec4::From(backEnd.orientation.viewOrigin, 0);
        block_pending = true;
    }

    const std::span<const ShaderPass> stages = tess.shader->stages;
    bool drew_any = false;
    // The list ends at the first inactive stage, even if active ones follow.
    for (size_t i = 0; i < std::min(stages.size(), kMaxDrawnStages) && stages[i].active; i++) {
        const ShaderPass& stage = stages[i];
        vk_batch.static_stage = int(i);
        vk_material_descriptors material;
        vk_clear_material_record(material);
        mask = PrepareBundles(stage, mask, material);
        if (fog_blended) vk_set_material_descriptor(material, kSlotFog, R_ImageDescriptor(builtinImages.fog));
        RB_SetupTexFactors(stageBlock, stage);
        // Has to come before the push and the bind, since it may write to both the block and the
        // material.
        vk_hooks().setup_depth_fade(stageBlock, &stage, material);
        vk_push_stage_uniforms(stageBlock);
        block_pending = false;
        GL_SelectTexture(0);
        // Must follow PrepareBundles, which put the stage's own texture into this slot.
        if (ShowsLightmapOnly(stage)) {
            vk_set_material_descriptor(material, kSlotTexture0, R_ImageDescriptor(builtinImages.white));
        }
        vk_bind_material_descriptors(material);
        DrawStage(stage, mask, fog_variant);
        drew_any = true;
        // Leaves the later stages undrawn so they cannot cover the lightmap; the caller still goes
        // on to its lights and fog.
        if (EndsAtLightmap(stage)) return;
        // The shader-wide needs are met by the first stage's upload; later stages add their own
        // attributes alone.
        mask = 0;
    }
    // A fog-only shader still needs its block and its positions for the fog pass.
    if (!drew_any) {
        if (block_pending) vk_push_stage_uniforms(stageBlock);
        vk_upload_tess_geometry(ShaderRecord().tess_needs);
    }
}

// World buffer batches skip the deforms and the caster offset, which work on the vertices in
// `tess`. For the others the offset comes after the deforms so that it moves the final positions,
// and casterOffsetApplied keeps it from being added twice.
void RB_DrawBatchStages() {
    if (tess.worldBufferMode) {
        R_VboPlanQueuedItems();
        vk_batch.static_stage = 0;
    } else {
        RB_ApplyVertexDeforms();
        if (DrawsShadowCasters() && !tess.casterOffsetApplied) RB_OffsetShadowCasterVertices();
    }
    if (tess.lightPass) return RB_DrawLightStage();

    // Decided once, because the stages, the projected lights and the fog pass must agree: fog
    // drawn in the stages and again as a pass would count double.
    const bool fog_blended = FogBlendedIntoStages();
    vk_hooks().before_batch_stages();
    RB_DrawLiquidSurface(true);
    RB_DrawShaderStages(fog_blended);
    RB_DrawLiquidSurface(false);

    const bool indexes_replaced = ProjectsLegacyLights(fog_blended) && RB_ProjectDlights();
    // Comes last so that the fog also covers the projected lights.
    if (BatchHasFogToDraw() && !fog_blended) DrawFogPass(indexes_replaced);
}
