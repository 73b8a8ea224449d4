#include "renderer/common/shadows/shadow_passes.h"
#include "base/math/scalar.h"
#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shadows/face_records.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/draw_rules.h"
#include "renderer/vulkan/draw/stages.h"
#include "renderer/vulkan/draw/tess_draw.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/post/post_passes.h"
#include "renderer/vulkan/resources/render_targets.h"

// The shadow atlases as the shadow passes draw into them, and the receiving pass's batches, which darken the view's
// opaque surfaces where the sun's atlas shows a caster.

namespace {

constexpr float kMostReceiverBias = 64;
constexpr float kLeastExtent = 1;

/// Reversed depth in 0..1 from the top left, the clip space flipped upright; the tiles are cleared to the far plane.
constexpr ShadowDepthConventions kDepthConventions = {
    .reversedDepth = true, .zeroToOneDepth = true, .topLeftOrigin = true, .flippedClip = true, .clearDepth = 0};

/// How the pass of one atlas begins and ends.
struct AtlasPass {
    vk_shadow_atlas vk_render_targets::*atlas;
    bool (*begin)();
    void (*end)();
};

/// By ShadowAtlasKind.
constexpr AtlasPass kAtlasPasses[] = {
    {&vk_render_targets::csm, vk_begin_csm_shadow_atlas, vk_end_csm_shadow_pass},
    {&vk_render_targets::dlight, vk_begin_dlight_shadow_atlas, vk_end_dlight_shadow_pass},
    {&vk_render_targets::spot, vk_begin_spot_shadow_pass, vk_end_spot_shadow_pass},
};

const AtlasPass& PassOf(ShadowAtlasKind kind) { return kAtlasPasses[size_t(kind)]; }
vk_shadow_atlas& AtlasOf(ShadowAtlasKind kind) { return vk_render_target_state().*PassOf(kind).atlas; }

/// The depth range of the batches before the pass, which the tiles replace by their own.
vk_depth_range depthRangeBeforePass = vk_depth_range::kFull;

/// The receiver block of one cascade: where a point of the batch lies in it, and how dark its shadow is.
void FillReceiverBlock(UBO& block, const SunShadowPlan& sun, size_t index) {
    const SunCascade& cascade = sun.cascades[index];
    const ViewOrientation& placement = backEnd.orientation;
    Vec4* model_rows[] = {&block.csmModelX, &block.csmModelY, &block.csmModelZ};
    for (size_t row = 0; row < 3; row++) {
        *model_rows[row] = {placement.axis[0][row], placement.axis[1][row], placement.axis[2][row],
                            placement.origin[row]};
    }
    const Bounds& box = cascade.bounds;
    const Vec3 extent = Max(box.maxs - box.mins, Splat(kLeastExtent));
    Vec4* axes[] = {&block.csmAxisX, &block.csmAxisY, &block.csmAxisZ};
    for (size_t axis = 0; axis < 3; axis++) *axes[axis] = Vec4::From(cascade.axis[axis], box.mins[axis]);
    const float bias = B_ClampFloat(0, kMostReceiverBias, sun.receiverBias) / extent.x;
    block.csmInvExtents = {1 / extent.x, 1 / extent.y, 1 / extent.z, bias};
    const float width = float(vk_csm_atlas_width()), tile = float(vk_csm_cascade_size());
    block.csmSplitAtlas = {cascade.splitNear, cascade.splitFar, float(index) * tile / width, tile / width};
    block.csmShadowColor = Vec4::From(sun.color * sun.strength, 0);
    const Vec3 forward = backEnd.view.axis[kAxisForward];
    block.csmView = Vec4::From(forward, -Dot(forward, backEnd.view.origin));
    const vk_filter_taps taps =
        r_shadowCorrectness->integer ? vk_filter_taps{} : vk_csm_filter_taps(r_csmShadowFilter->integer);
    block.texFactors = {0, 0, taps.z, taps.w};
}

}  // namespace

void RB_DrawSunShadowReceiverBatch() {
    const SunShadowPlan& sun = backEnd.shadows.sun;
    const int index = tess.sunReceiverCascade;
    if (!RB_SunShadowAtlasPublished() || !sun.Active() || !B_InRange(index, int(sun.cascades.size()))) return;
    if (vk_csm_cascade_size() < 1 || vk_csm_atlas_width() < 1 || vk_csm_atlas_height() < 1) return;
    UBO block{};
    FillReceiverBlock(block, sun, size_t(index));
    if (vk_push_stage_uniforms(block) < 0) return;
    vk_material_descriptors material;
    vk_clear_material_record(material);
    vk_set_material_descriptor(material, kSlotTexture0, vk_csm_atlas_descriptor());
    vk_bind_material_descriptors(material);
    vk_set_pipeline(vk.standard_pipelines.sun_receiver);
    vk_upload_tess_indexes();
    vk_upload_tess_geometry(GEOM_POSITION);
    vk_draw_tess(vk_batch.draw_depth_range, true);
}

bool Backend_ShadowAtlasReady(ShadowAtlasKind kind) { return vk_atlas_ready(AtlasOf(kind)); }

bool Backend_ShadowAtlasRendered(ShadowAtlasKind kind) {
    const vk_shadow_atlas& atlas = AtlasOf(kind);
    return vk_atlas_ready(atlas) && atlas.rendered;
}

uint32_t Backend_ShadowAtlasGeneration(ShadowAtlasKind kind) { return AtlasOf(kind).generation; }

ShadowAtlasLayout Backend_ShadowAtlasLayout(ShadowAtlasKind kind) {
    const vk_shadow_atlas& atlas = AtlasOf(kind);
    return {.lightCount = int(atlas.count),
            .tileCount = int(atlas.columns * atlas.rows),
            .tileSize = int(atlas.tile_size),
            .columns = int(atlas.columns),
            .rows = int(atlas.rows),
            .width = int(atlas.width),
            .height = int(atlas.height)};
}

void Backend_KeepShadowAtlas(ShadowAtlasKind kind) {
    vk_shadow_atlas& atlas = AtlasOf(kind);
    if (vk_atlas_ready(atlas)) atlas.rendered = true;
}

bool Backend_BeginShadowAtlas(ShadowAtlasKind kind) {
    if (!PassOf(kind).begin()) return false;
    depthRangeBeforePass = vk_batch.draw_depth_range;
    return true;
}

void Backend_EndShadowAtlas(ShadowAtlasKind kind) {
    PassOf(kind).end();
    vk_batch.draw_depth_range = depthRangeBeforePass;
    // The viewport and scissor set last are a tile's: the view's next draw sets its own again.
    vk.cmd->depth_range = vk_depth_range::kNone;
}

void Backend_BeginShadowTile(ShadowAtlasKind) {
    vk.cmd->depth_range = vk_depth_range::kNone;
    vk_batch.draw_depth_range = vk_depth_range::kFull;
    Backend_LoadProjection(backEnd.view.projection);
    vk_clear_depth_forced(false);
}

const ShadowDepthConventions& Backend_ShadowDepthConventions() { return kDepthConventions; }
