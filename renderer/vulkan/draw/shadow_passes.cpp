#include "renderer/vulkan/draw/shadow_passes.h"

#include <array>
#include <optional>
#include <string_view>

#include "base/math/scalar.h"
#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/commands/surface_walk.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/shadows/caster_draws.h"
#include "renderer/common/shadows/face_records.h"
#include "renderer/common/shadows/shadow_keys.h"
#include "renderer/common/shadows/shadow_views.h"
#include "renderer/common/shadows/world_casters.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/world.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/draw_rules.h"
#include "renderer/vulkan/draw/stages.h"
#include "renderer/vulkan/draw/tess_draw.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/post/post_passes.h"

// The sun's cascades: their casters drawn into the cascade atlas, kept while the casters and the cascades stay the
// same, and the receiving pass that darkens the view's opaque surfaces where the atlas shows a caster.

namespace {

constexpr float kMostReceiverBias = 64;
constexpr float kLeastExtent = 1;

/// Keeps the back end's view as it was, whatever a pass draws from the sun.
class SavedView {
public:
    SavedView()
        : entity_(backEnd.entity),
          scene_(backEnd.scene),
          view_(backEnd.view),
          orientation_(backEnd.orientation),
          projection2D_(backEnd.projection2D),
          world_buffer_allowed_(tess.worldBufferAllowed),
          depth_range_(vk_batch.draw_depth_range) {
        backEnd.projection2D = false;
        tess.worldBufferAllowed = false;
    }
    SavedView(const SavedView&) = delete;
    SavedView& operator=(const SavedView&) = delete;
    ~SavedView() {
        backEnd.entity = entity_;
        backEnd.scene = scene_;
        backEnd.view = view_;
        backEnd.orientation = orientation_;
        backEnd.projection2D = projection2D_;
        tess.worldBufferAllowed = world_buffer_allowed_;
        // The viewport and scissor set last are a shadow tile's: the view's next draw sets its own again.
        vk_batch.draw_depth_range = depth_range_;
        vk.cmd->depth_range = vk_depth_range::kNone;
        Backend_LoadProjection(backEnd.view.projection);
        Backend_LoadModelView(backEnd.orientation.modelView);
    }

private:
    SceneEntity* entity_;
    SceneState scene_;
    ViewSetup view_;
    ViewOrientation orientation_;
    bool projection2D_;
    bool world_buffer_allowed_;
    vk_depth_range depth_range_;
};

/// A shadow tile's view becomes the back end's: its viewport, its projection and the world's transform.
void RB_SetShadowFaceView(const ViewSetup& view, double seconds) {
    backEnd.view = view;
    vk.cmd->depth_range = vk_depth_range::kNone;
    vk_batch.draw_depth_range = vk_depth_range::kFull;
    Backend_LoadProjection(view.projection);
    RB_MakeEntityCurrent(kWorldEntityNumber, seconds);
}

void RB_RenderSunCascadesCached(std::span<const DrawSurface> surfaces) {
    ShadowPlan& plan = backEnd.shadows;
    if (!plan.sun.Active() || !vk_csm_atlas_ready() || R_CountSunShadowCasters(surfaces) == 0) return;
    const uint32_t generation = vk_csm_atlas_generation();
    const std::optional<uint32_t> hash = R_HashSunShadowCasters(plan.sun, surfaces);
    ShadowPassCounters& counters = shadowCaches.counters;
    if (shadowCaches.sun.Holds(generation, hash)) {
        ++counters.sun.hits;
        vk_mark_csm_atlas_rendered();
        return R_NoteSunShadowContract(plan, vk_csm_atlas_rendered(), generation);
    }
    counters.sun.CountMiss(hash.has_value());

    RB_EndSurface();
    if (!vk_begin_csm_shadow_atlas()) return;
    const int start = R_NowMilliseconds();
    int drawn = 0;
    {
        const SavedView saved;
        const double seconds = backEnd.scene.seconds;
        const int tile_size = int(vk_csm_cascade_size());
        for (size_t i = 0; i < plan.sun.cascades.size(); i++) {
            const SunCascade& cascade = plan.sun.cascades[i];
            RB_SetShadowFaceView(R_SetupSunCascadeView(cascade, int(i), tile_size), seconds);
            vk_clear_depth_forced(false);
            drawn += RB_DrawSunShadowCasters(surfaces, cascade, seconds);
        }
        // Before the view comes back: its projection keeps the scene's reversed depth only outside the cascades' pass.
        vk_end_csm_shadow_pass();
    }
    vk_mark_csm_atlas_rendered();
    counters.sunMilliseconds += R_NowMilliseconds() - start;
    R_NoteSunShadowContract(plan, vk_csm_atlas_rendered(), generation);
    shadowCaches.sun.Store(generation, drawn > 0 ? hash : std::nullopt);
}

bool SunAtlasPublished() {
    const ShadowPlan& plan = backEnd.shadows;
    return plan.valid ? (plan.passMask & kShadowPassSunReceivers) && plan.sun.published.ready : vk_csm_atlas_rendered();
}

/// The view's opaque surfaces again, cascade by cascade, each batch asking for the cascade's receiver.
void RB_RenderSunCascadesDirect(std::span<const DrawSurface> surfaces) {
    const SunShadowPlan& sun = backEnd.shadows.sun;
    if (!sun.Active() || !SunAtlasPublished() || R_CountSunShadowCasters(surfaces) == 0) return;
    const ViewOrientation orientation = backEnd.orientation;
    SceneEntity* entity = backEnd.entity;
    const double seconds = backEnd.scene.seconds;
    RB_DrawSunShadowReceivers(surfaces, sun, seconds);
    backEnd.orientation = orientation;
    backEnd.entity = entity;
    backEnd.scene.seconds = seconds;
    Backend_LoadModelView(backEnd.orientation.modelView);
}

// Dynamic lights and the map's spot lights: their casters drawn depth only into their tiles.

bool AnyCubeShadows() {
    const ShadowPlan& plan = backEnd.shadows;
    if (!r_dlightShadows->integer && !r_shadowCorrectness->integer) return false;
    if (plan.valid) return plan.passMask & kShadowPassCubes;
    for (const DynamicLight& light : backEnd.view.lights) {
        if (light.castsShadows && light.firstSurface) return true;
    }
    return false;
}

/// Reversed depth in 0..1 from the top left, the clip space flipped upright; the tiles are cleared to the far plane.
constexpr ShadowDepthConventions kDepthConventions = {
    .reversedDepth = true, .zeroToOneDepth = true, .topLeftOrigin = true, .flippedClip = true, .clearDepth = 0};

ShadowAtlasLayout DlightAtlasLayout() {
    const vk_shadow_atlas& atlas = vk.dlight;
    return {.tileSize = int(atlas.tile_size), .width = int(atlas.width), .height = int(atlas.height)};
}

void RenderCubeFaces(const DynamicLight& light, const DlightShadowRecord& record, uint32_t generation, double seconds) {
    shadowCaches.casterBounds.NextLight();
    const int atlas_height = int(vk_dlight_atlas_height());
    std::array<ViewSetup, kCubeFaces> face_views;
    for (int face = 0; face < kCubeFaces; face++) {
        face_views[size_t(face)] = R_SetupDlightFaceView(light.origin, record, face, atlas_height);
    }
    const std::span<const LightCaster> casters = RB_BeginLightCasterFaces(light, face_views);
    const std::optional<uint64_t> key =
        R_DlightShadowCacheKey(light, record, world ? std::string_view(world->baseName) : std::string_view(), casters);
    ShadowPassCounters& counters = shadowCaches.counters;
    const ShadowAtlasLayout layout = DlightAtlasLayout();
    bool any_drawn = false;
    for (int face = 0; face < kCubeFaces; face++) {
        const int slot = R_DlightFaceSlot(record, face);
        const ViewSetup& view = face_views[size_t(face)];
        const FaceRecordArgs record_args = {light, &record, face, layout, generation, view, kDepthConventions};
        if (slot >= 0 && shadowCaches.faces[size_t(slot)].Holds(generation, key)) {
            RB_RecordDlightShadowFace(record_args, true, false, -1);
            continue;
        }
        RB_SetShadowFaceView(view, seconds);
        vk_clear_depth_forced(false);
        const int drawn = RB_DrawDlightShadowCasters(face);
        if (slot >= 0) shadowCaches.faces[size_t(slot)].Store(generation, key);
        RB_RecordDlightShadowFace(record_args, false, true, drawn);
        counters.dlightFaces++;
        counters.dlightSurfaces += drawn;
        any_drawn |= drawn > 0;
    }
    counters.dlightLights += any_drawn;
}

void RB_RenderDlightCubeShadows() {
    if (!AnyCubeShadows()) return;
    RB_EndSurface();
    if (!vk_begin_dlight_shadow_atlas()) return;
    const int start = R_NowMilliseconds();
    ShadowPlan& plan = backEnd.shadows;
    const uint32_t generation = vk_dlight_atlas_generation();
    {
        const SavedView saved;
        const double seconds = backEnd.scene.seconds;
        const std::span<DynamicLight> lights = backEnd.view.lights;
        RB_BeginLightCasterView();
        for (const DlightShadowRecord& record : plan.cubes.records) {
            if (!record.HasTiles() || !B_InRange(record.lightIndex, int(lights.size()))) continue;
            const DynamicLight& light = lights[size_t(record.lightIndex)];
            if (light.castsShadows && light.radius > 0) RenderCubeFaces(light, record, generation, seconds);
        }
    }
    vk_end_dlight_shadow_pass();
    shadowCaches.counters.dlightMilliseconds += R_NowMilliseconds() - start;
    const vk_shadow_atlas& atlas = vk.dlight;
    plan.cubes.published = {vk_dlight_atlas_rendered(), generation, int(atlas.width), int(atlas.height),
                            int(atlas.tile_size)};
    plan.correctness.published = plan.correctness.active;
}

void RB_RenderSpotlightShadows(std::span<const DrawSurface> surfaces) {
    ShadowPlan& plan = backEnd.shadows;
    if (!plan.valid || !(plan.passMask & kShadowPassSpots) || plan.spots.records.empty() || !vk_spot_atlas_ready())
        return;
    const uint32_t generation = vk_spot_atlas_generation();
    const int atlas_height = int(vk_spot_atlas_height());
    const std::optional<uint32_t> hash = R_HashSpotShadowCasters(plan.spots, atlas_height, surfaces);
    ShadowPassCounters& counters = shadowCaches.counters;
    if (shadowCaches.spot.Holds(generation, hash)) {
        ++counters.spot.hits;
        vk_mark_spot_atlas_rendered();
        return R_NoteSpotShadowContract(plan, vk_spot_atlas_rendered(), generation);
    }
    counters.spot.CountMiss(hash.has_value());

    RB_EndSurface();
    if (!vk_begin_spot_shadow_pass()) return;
    int drawn = 0;
    {
        const SavedView saved;
        const double seconds = backEnd.scene.seconds;
        for (const SpotShadowRecord& record : plan.spots.records) {
            const std::optional<ViewSetup> view = R_SetupSpotShadowView(record, atlas_height);
            if (!view) continue;
            RB_SetShadowFaceView(*view, seconds);
            vk_clear_depth_forced(false);
            drawn += RB_DrawSpotShadowCasters(surfaces, seconds);
        }
    }
    vk_end_spot_shadow_pass();
    vk_mark_spot_atlas_rendered();
    R_NoteSpotShadowContract(plan, vk_spot_atlas_rendered(), generation);
    shadowCaches.spot.Store(generation, drawn > 0 ? hash : std::nullopt);
}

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
    if (!SunAtlasPublished() || !sun.Active() || !B_InRange(index, int(sun.cascades.size()))) return;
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

void R_ForgetCachedShadows() {
    R_ForgetShadowCaches();
    R_ForgetWorldCasterLists();
    RB_ForgetWorldCasterMeshes();
}

// The static world buffer keeps no caster draws: every caster is tessellated.
const WorldBufferCasterDraws* Backend_WorldBufferCasterDraws() { return nullptr; }

void RB_RenderShadowKind(ShadowPassKind kind, std::span<const DrawSurface> surfaces) {
    switch (kind) {
        case kShadowPassSunCasters: return RB_RenderSunCascadesCached(surfaces);
        case kShadowPassSunReceivers: return RB_RenderSunCascadesDirect(surfaces);
        case kShadowPassCubes: return RB_RenderDlightCubeShadows();
        case kShadowPassSpots: return RB_RenderSpotlightShadows(surfaces);
    }
}
