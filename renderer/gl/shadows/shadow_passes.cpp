#include "renderer/gl/shadows/shadow_passes.h"

#include <algorithm>

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/commands/surface_walk.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/shadows/caster_draws.h"
#include "renderer/common/shadows/face_records.h"
#include "renderer/common/shadows/shadow_keys.h"
#include "renderer/common/shadows/shadow_views.h"
#include "renderer/common/shadows/world_casters.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/world.h"
#include "renderer/gl/frame/view_state.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/shadows/atlases.h"
#include "renderer/gl/state/scopes.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/glx/hooks.h"

namespace {

/// Forward depth in -1..1 from the lower left, cleared to the far plane.
constexpr ShadowDepthConventions kDepthConventions = {.clearDepth = 1};

constexpr float kMaxSlopeBias = 8;
constexpr float kMaxDepthBias = 64;

/// Keeps the back end's view as it was, whatever a pass draws from the lights.
class ScopedShadowPass : GlScope {
public:
    ScopedShadowPass()
        : entity_(backEnd.entity),
          scene_(backEnd.scene),
          view_(backEnd.view),
          orientation_(backEnd.orientation),
          projection2D_(backEnd.projection2D),
          worldBufferAllowed_(tess.worldBufferAllowed) {
        GL_ForgetCullMode();
        backEnd.projection2D = false;
        tess.worldBufferAllowed = false;
    }
    ~ScopedShadowPass() {
        gl.Disable(GL_POLYGON_OFFSET_FILL);
        backEnd.entity = entity_;
        backEnd.scene = scene_;
        backEnd.view = view_;
        backEnd.orientation = orientation_;
        backEnd.projection2D = projection2D_;
        tess.worldBufferAllowed = worldBufferAllowed_;
        GL_LoadModelView(backEnd.orientation.modelView);
        GL_ForgetCullMode();
    }

private:
    SceneEntity* entity_;
    SceneState scene_;
    ViewSetup view_;
    ViewOrientation orientation_;
    bool projection2D_;
    bool worldBufferAllowed_;
};

void SetCasterPolygonOffset(bool on, float slope, float depth) {
    slope = B_ClampFloat(0, kMaxSlopeBias, slope);
    depth = B_ClampFloat(0, kMaxDepthBias, depth);
    if (on && (slope > 0 || depth > 0)) {
        gl.Enable(GL_POLYGON_OFFSET_FILL);
        gl.PolygonOffset(slope, depth);
    } else {
        gl.Disable(GL_POLYGON_OFFSET_FILL);
    }
}

void RB_SetSunCasterPolygonOffset(bool on) {
    SetCasterPolygonOffset(on, r_csmCasterSlopeBias->value, r_csmCasterDepthBias->value);
}

void RB_SetLightCasterPolygonOffset(bool on) {
    const CasterBiases biases = R_LightCasterBiases();
    SetCasterPolygonOffset(on, biases.slope, biases.depth);
}

/// Makes a shadow view the back end's, and loads it.
void EnterShadowView(const ViewSetup& view, double sceneSeconds) {
    backEnd.view = view;
    RB_MakeEntityCurrent(kWorldEntityNumber, sceneSeconds);
    RB_SetViewportAndScissor();
    GL_LoadModelView(backEnd.orientation.modelView);
    GL_State(GLS_DEPTHMASK_TRUE);
}

void ClearTileDepth(const ViewSetup& view) {
    GL_Scissor(view.viewport);
    gl.Clear(GL_DEPTH_BUFFER_BIT);
}

int Elapsed(int since) { return R_NowMilliseconds() - since; }

// The sun.

void PublishSunAtlas(ShadowPlan& plan, uint32_t generation) {
    R_NoteSunShadowContract(plan, R_SunShadowAtlasReady(), generation);
}

void RB_RenderSunCascadesCached(std::span<const DrawSurface> surfaces) {
    ShadowPlan& plan = backEnd.shadows;
    if (!plan.sun.Active() || !R_SunShadowAtlasEnsure() || R_CountSunShadowCasters(surfaces) == 0) return;
    const uint32_t generation = R_ShadowAtlasGeneration(ShadowAtlasKind::kSun);
    const std::optional<uint32_t> hash = R_HashSunShadowCasters(plan.sun, surfaces);
    ShadowPassCounters& counters = shadowCaches.counters;
    if (shadowCaches.sun.Holds(generation, hash)) {
        ++counters.sun.hits;
        R_MarkSunShadowAtlasReady();
        return PublishSunAtlas(plan, generation);
    }
    counters.sun.CountMiss(hash.has_value());

    RB_EndSurface();
    if (!RB_BeginSunShadowPass()) return;
    const int start = R_NowMilliseconds();
    int drawn = 0;
    {
        const ScopedPassTimer timer(GLxPass::kSunShadows);
        const ScopedShadowPass saved;
        const double seconds = backEnd.scene.seconds;
        const int tileSize = R_ShadowAtlasLayout(ShadowAtlasKind::kSun).tileSize;
        RB_SetSunCasterPolygonOffset(true);
        for (size_t i = 0; i < plan.sun.cascades.size(); ++i) {
            const SunCascade& cascade = plan.sun.cascades[i];
            EnterShadowView(R_SetupSunCascadeView(cascade, static_cast<int>(i), tileSize), seconds);
            drawn += RB_DrawSunShadowCasters(surfaces, cascade, seconds);
        }
    }
    counters.sunMilliseconds += Elapsed(start);
    RB_EndSunShadowPass();
    PublishSunAtlas(plan, generation);
    shadowCaches.sun.Store(generation, drawn > 0 ? hash : std::nullopt);
}

bool SunAtlasPublished() {
    const ShadowPlan& plan = backEnd.shadows;
    return plan.valid ? (plan.passMask & kShadowPassSunReceivers) && plan.sun.published.ready : R_SunShadowAtlasReady();
}

void RB_RenderSunCascadesDirect(std::span<const DrawSurface> surfaces) {
    const SunShadowPlan& sun = backEnd.shadows.sun;
    if (!sun.Active() || !SunAtlasPublished() || R_CountSunShadowCasters(surfaces) == 0) return;
    const ViewSetup view = backEnd.view;
    const ViewOrientation orientation = backEnd.orientation;
    SceneEntity* entity = backEnd.entity;
    const double seconds = backEnd.scene.seconds;
    gl.DepthRange(0, 1);
    RB_DrawSunShadowReceivers(surfaces, sun, seconds);
    backEnd.view = view;
    backEnd.orientation = orientation;
    backEnd.entity = entity;
    backEnd.scene.seconds = seconds;
    GL_LoadModelView(backEnd.orientation.modelView);
    RB_DisableARBPrograms();
}

// Dynamic lights.

const DlightShadowRecord* RecordOfLight(int lightIndex) {
    for (const DlightShadowRecord& record : backEnd.shadows.cubes.records) {
        if (record.lightIndex == lightIndex && record.HasTiles() && record.tileSize > 0) return &record;
    }
    return nullptr;
}

bool AnyCubeShadows() {
    const ShadowPlan& plan = backEnd.shadows;
    if (!r_dlightShadows->integer && !r_shadowCorrectness->integer) return false;
    if (plan.valid) return plan.passMask & kShadowPassCubes;
    return std::ranges::any_of(backEnd.view.lights, [](const DynamicLight& light) { return light.castsShadows; });
}

void RenderCubeFaces(DynamicLight& light, const DlightShadowRecord& record, int atlasHeight, uint32_t generation,
                     double seconds) {
    shadowCaches.casterBounds.NextLight();
    std::array<ViewSetup, kCubeFaces> faceViews;
    for (int face = 0; face < kCubeFaces; ++face) {
        faceViews[face] = R_SetupDlightFaceView(light.origin, record, face, atlasHeight);
    }
    const std::span<const LightCaster> casters = RB_BeginLightCasterFaces(light, faceViews);
    const std::optional<uint64_t> key =
        R_DlightShadowCacheKey(light, record, world ? std::string_view(world->baseName) : std::string_view(), casters);
    const ShadowAtlasLayout& layout = R_ShadowAtlasLayout(ShadowAtlasKind::kDlight);
    ShadowPassCounters& counters = shadowCaches.counters;
    bool anyDrawn = false;
    for (int face = 0; face < kCubeFaces; ++face) {
        const ViewSetup& faceView = faceViews[face];
        const int slot = R_DlightFaceSlot(record, face);
        const FaceRecordArgs recordArgs = {light, &record, face, layout, generation, faceView, kDepthConventions};
        if (slot >= 0 && shadowCaches.faces[slot].Holds(generation, key)) {
            RB_RecordDlightShadowFace(recordArgs, true, false, -1);
            continue;
        }
        EnterShadowView(faceView, seconds);
        ClearTileDepth(faceView);
        const int surfaces = RB_DrawDlightShadowCasters(face);
        if (slot >= 0) shadowCaches.faces[slot].Store(generation, key);
        RB_RecordDlightShadowFace(recordArgs, false, true, surfaces);
        ++counters.dlightFaces;
        counters.dlightSurfaces += surfaces;
        anyDrawn = true;
    }
    counters.dlightLights += anyDrawn;
}

void RB_RenderDlightCubeShadows() {
    if (!AnyCubeShadows()) return;
    RB_EndSurface();
    if (!RB_BeginDlightShadowPass()) return;
    const int start = R_NowMilliseconds();
    ShadowPlan& plan = backEnd.shadows;
    const ShadowAtlasLayout& layout = R_ShadowAtlasLayout(ShadowAtlasKind::kDlight);
    const uint32_t generation = R_ShadowAtlasGeneration(ShadowAtlasKind::kDlight);
    {
        const ScopedPassTimer timer(GLxPass::kDlightShadows);
        const ScopedShadowPass saved;
        const double seconds = backEnd.scene.seconds;
        const std::span<DynamicLight> lights = backEnd.view.lights;
        RB_BeginLightCasterView();
        RB_SetLightCasterPolygonOffset(true);
        for (int i = 0; i < std::ssize(lights); ++i) {
            const DlightShadowRecord* record = RecordOfLight(i);
            if (record) RenderCubeFaces(lights[i], *record, layout.height, generation, seconds);
        }
    }
    shadowCaches.counters.dlightMilliseconds += Elapsed(start);
    RB_EndDlightShadowPass();
    plan.cubes.published = {R_DlightShadowAtlasReady(), generation, layout.width, layout.height, layout.tileSize};
    plan.correctness.published = plan.correctness.active;
}

// Spot lights.

void PublishSpotAtlas(ShadowPlan& plan, uint32_t generation) {
    R_NoteSpotShadowContract(plan, R_SpotShadowAtlasRendered(), generation);
}

void RB_RenderSpotlightShadows(std::span<const DrawSurface> surfaces) {
    ShadowPlan& plan = backEnd.shadows;
    if (!plan.valid || !(plan.passMask & kShadowPassSpots) || plan.spots.records.empty()) return;
    if (!RB_SpotShadowAtlasReady()) return;
    const uint32_t generation = R_ShadowAtlasGeneration(ShadowAtlasKind::kSpot);
    const int atlasHeight = R_ShadowAtlasLayout(ShadowAtlasKind::kSpot).height;
    const std::optional<uint32_t> hash = R_HashSpotShadowCasters(plan.spots, atlasHeight, surfaces);
    ShadowPassCounters& counters = shadowCaches.counters;
    if (shadowCaches.spot.Holds(generation, hash)) {
        ++counters.spot.hits;
        R_MarkSpotShadowAtlasReady();
        return PublishSpotAtlas(plan, generation);
    }
    counters.spot.CountMiss(hash.has_value());

    RB_EndSurface();
    if (!RB_BeginSpotShadowPass()) return;
    int drawn = 0;
    {
        const ScopedShadowPass saved;
        const double seconds = backEnd.scene.seconds;
        RB_SetLightCasterPolygonOffset(true);
        for (const SpotShadowRecord& record : plan.spots.records) {
            const std::optional<ViewSetup> view = R_SetupSpotShadowView(record, atlasHeight);
            if (!view) continue;
            EnterShadowView(*view, seconds);
            ClearTileDepth(*view);
            drawn += RB_DrawSpotShadowCasters(surfaces, seconds);
        }
    }
    RB_EndSpotShadowPass();
    PublishSpotAtlas(plan, generation);
    shadowCaches.spot.Store(generation, drawn > 0 ? hash : std::nullopt);
}

}  // namespace

void RB_RenderShadowKind(ShadowPassKind kind, std::span<const DrawSurface> surfaces) {
    const ShadowPlan& plan = backEnd.shadows;
    if (plan.valid && !(plan.passMask & kind)) return;
    switch (kind) {
        case kShadowPassCubes: return RB_RenderDlightCubeShadows();
        case kShadowPassSpots: return RB_RenderSpotlightShadows(surfaces);
        case kShadowPassSunCasters: return RB_RenderSunCascadesCached(surfaces);
        case kShadowPassSunReceivers: return RB_RenderSunCascadesDirect(surfaces);
    }
}

void R_ForgetCachedShadows() {
    R_ForgetShadowCaches();
    R_ForgetWorldCasterLists();
    RB_ForgetWorldCasterMeshes();
}
