/*
 * Draws a view's shadow maps into the atlases for dynamic lights, spot lights and the sun, then
 * lays the sun's shadows over the view's opaque surfaces. The plan in backEnd.shadows says which
 * passes run, and each pass notes there what its atlas now holds. The sun and spot passes
 * fingerprint their casters and either keep the whole atlas or redraw every tile, while the
 * dynamic light pass opens its atlas first and decides face by face. The sun's receivers depend on
 * the caster pass having published its atlas for the same view.
 */
#include "renderer/common/shadows/shadow_passes.h"

#include <array>
#include <optional>
#include <string_view>

#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/commands/surface_walk.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shadows/caster_draws.h"
#include "renderer/common/shadows/face_records.h"
#include "renderer/common/shadows/shadow_keys.h"
#include "renderer/common/shadows/shadow_views.h"
#include "renderer/common/shadows/world_casters.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/world.h"

namespace {

/// Keeps the back end's view as it was, whatever a pass draws from the lights.
class SavedView {
public:
    // The members copy the state before the body runs, so the two flags cleared below are saved
    // with their old values.
    SavedView()
        : entity_(backEnd.entity),
          scene_(backEnd.scene),
          view_(backEnd.view),
          orientation_(backEnd.orientation),
          projection2D_(backEnd.projection2D),
          worldBufferAllowed_(tess.worldBufferAllowed) {
        backEnd.projection2D = false;
        tess.worldBufferAllowed = false;
    }
    // A copy would put the state back a second time, at the end of its own scope.
    SavedView(const SavedView&) = delete;
    SavedView& operator=(const SavedView&) = delete;
    ~SavedView() {
        backEnd.entity = entity_;
        backEnd.scene = scene_;
        backEnd.view = view_;
        backEnd.orientation = orientation_;
        backEnd.projection2D = projection2D_;
        tess.worldBufferAllowed = worldBufferAllowed_;
        // Putting the structs back does not load the matrices again, so both are loaded here,
        // after the view and orientation they are read from.
        Backend_LoadProjection(backEnd.view.projection);
        Backend_LoadModelView(backEnd.orientation.modelView);
    }

private:
    SceneEntity* entity_;
    SceneState scene_;
    ViewSetup view_;
    ViewOrientation orientation_;
    bool projection2D_;
    bool worldBufferAllowed_;
};

/// A tile's view becomes the back end's, with the world current.
void RB_SetShadowFaceView(ShadowAtlasKind kind, const ViewSetup& view, double sceneSeconds) {
    // The view is replaced first, so that the two calls below already find the tile's view in
    // backEnd.
    backEnd.view = view;
    Backend_BeginShadowTile(kind);
    RB_MakeEntityCurrent(kWorldEntityNumber, sceneSeconds);
}

/// Draws the atlas's tiles with `drawTiles`, which is given the scene's time. Returns the milliseconds spent, or none
/// when the atlas could not be drawn into.
template <typename DrawTiles>
std::optional<int> DrawAtlas(ShadowAtlasKind kind, DrawTiles drawTiles) {
    // Whatever is batched so far belongs to the pass before, so it is ended while that pass's view
    // and target still stand.
    RB_EndSurface();
    // Nothing has been saved or changed in backEnd yet, and callers take the empty result as a
    // sign to neither publish nor store.
    if (!Backend_BeginShadowAtlas(kind)) return std::nullopt;
    const int start = R_NowMilliseconds();
    {
        // The inner block ends the life of `saved` before the clock is read again, so the
        // milliseconds include putting the view back.
        const SavedView saved;
        drawTiles(backEnd.scene.seconds);
        // Before the view comes back: a back end may set the view's projection up for the pass it is in.
        Backend_EndShadowAtlas(kind);
    }
    return R_NowMilliseconds() - start;
}

/// Whether the atlas still holds what this fingerprint shapes, which is then this frame's. Counts the use.
bool KeptAtlas(ShadowAtlasKind kind, const ShadowCacheEntry<uint32_t>& cache, ShadowPassCounters::CacheUse& counter,
               uint32_t generation, const std::optional<uint32_t>& fingerprint) {
    // A match needs a fingerprint, the same key and the same generation: an entry stored at
    // generation 3 misses at generation 4 even with an equal key. Without a fingerprint the use
    // counts as uncacheable instead of as a miss.
    if (!cache.Holds(generation, fingerprint)) {
        counter.CountMiss(fingerprint.has_value());
        return false;
    }
    ++counter.hits;
    Backend_KeepShadowAtlas(kind);
    return true;
}

/// An atlas that drew no caster is drawn again next time, whatever its fingerprint.
void StoreAtlas(ShadowCacheEntry<uint32_t>& cache, uint32_t generation, const std::optional<uint32_t>& fingerprint,
                int drawn) {
    // Storing none resets the entry, so an older fingerprint does not survive an empty draw
    // either.
    cache.Store(generation, drawn > 0 ? fingerprint : std::nullopt);
}

// The sun.

void PublishSunAtlas(ShadowPlan& plan, uint32_t generation) {
    R_NoteSunShadowContract(plan, Backend_ShadowAtlasRendered(ShadowAtlasKind::kSun), generation);
}

void RB_RenderSunCascadesCached(std::span<const DrawSurface> surfaces) {
    constexpr ShadowAtlasKind kSun = ShadowAtlasKind::kSun;
    ShadowPlan& plan = backEnd.shadows;
    // Leaving here does not touch plan.sun.published, so the receivers pass is not let through by
    // this call.
    if (!plan.sun.Active() || !Backend_ShadowAtlasReady(kSun) || R_CountSunShadowCasters(surfaces) == 0) return;
    const uint32_t generation = Backend_ShadowAtlasGeneration(kSun);
    const std::optional<uint32_t> hash = R_HashSunShadowCasters(plan.sun, surfaces);
    ShadowPassCounters& counters = shadowCaches.counters;
    // A kept atlas still has to be published, because the note belongs to this view's plan and not
    // to the atlas.
    if (KeptAtlas(kSun, shadowCaches.sun, counters.sun, generation, hash)) return PublishSunAtlas(plan, generation);

    int drawn = 0;
    // One fingerprint covers all cascades, so a miss redraws every one of them, and `drawn` adds
    // up over them all.
    const std::optional<int> spent = DrawAtlas(kSun, [&](double seconds) {
        const int tileSize = Backend_ShadowAtlasLayout(kSun).tileSize;
        for (size_t i = 0; i < plan.sun.cascades.size(); ++i) {
            const SunCascade& cascade = plan.sun.cascades[i];
            RB_SetShadowFaceView(kSun, R_SetupSunCascadeView(cascade, static_cast<int>(i), tileSize), seconds);
            drawn += RB_DrawSunShadowCasters(surfaces, cascade, seconds);
        }
    });
    if (!spent) return;
    counters.sunMilliseconds += *spent;
    // Publishing does not depend on `drawn`; only the cache entry below does.
    PublishSunAtlas(plan, generation);
    StoreAtlas(shadowCaches.sun, generation, hash, drawn);
}

/// The view's opaque surfaces again, cascade by cascade, each batch asking for the cascade's receiver.
void RB_RenderSunCascadesDirect(std::span<const DrawSurface> surfaces) {
    const SunShadowPlan& sun = backEnd.shadows.sun;
    if (!sun.Active() || !RB_SunShadowAtlasPublished() || R_CountSunShadowCasters(surfaces) == 0) return;
    // These four are copied because the receiver pass works on the same backEnd, and they are put
    // back once it is done.
    const ViewSetup view = backEnd.view;
    const ViewOrientation orientation = backEnd.orientation;
    SceneEntity* entity = backEnd.entity;
    const double seconds = backEnd.scene.seconds;
    Backend_SetDepthRange(DepthRange::kWhole);
    RB_DrawSunShadowReceivers(surfaces, sun, seconds);
    backEnd.view = view;
    backEnd.orientation = orientation;
    backEnd.entity = entity;
    backEnd.scene.seconds = seconds;
    // The model view is loaded from the orientation, so this has to follow its return.
    Backend_LoadModelView(backEnd.orientation.modelView);
}

// Dynamic lights.

/// The light of a record whose faces are drawn, or null. `lights` are the view's: while the faces are drawn, the back
/// end's view is a tile's, which has none.
const DynamicLight* LightOfRecord(const DlightShadowRecord& record, std::span<const DynamicLight> lights) {
    // The index is checked before the cast: with 3 lights, 0 to 2 pass, while -1 or 3 gives null.
    if (!record.HasTiles() || record.tileSize <= 0 || !B_InRange(record.lightIndex, std::ssize(lights))) return nullptr;
    const DynamicLight& light = lights[static_cast<size_t>(record.lightIndex)];
    return light.castsShadows && light.radius > 0 ? &light : nullptr;
}

// All six views are set up before any face is drawn, because the casters are found for the whole
// light at once and the drawing call is given only a face number. The faces share one key but have
// separate slots, so some can be kept while others are redrawn.
void RenderCubeFaces(const DynamicLight& light, const DlightShadowRecord& record, uint32_t generation, double seconds) {
    constexpr ShadowAtlasKind kDlight = ShadowAtlasKind::kDlight;
    // Boxes are looked up by a caster's place in its light's list, and the same place means
    // another surface in the next light's list.
    shadowCaches.casterBounds.NextLight();
    const ShadowAtlasLayout layout = Backend_ShadowAtlasLayout(kDlight);
    std::array<ViewSetup, kCubeFaces> faceViews;
    for (int face = 0; face < kCubeFaces; ++face) {
        faceViews[face] = R_SetupDlightFaceView(light.origin, record, face, layout.height);
    }
    const std::span<const LightCaster> casters = RB_BeginLightCasterFaces(light, faceViews);
    const std::optional<uint64_t> key =
        R_DlightShadowCacheKey(light, record, world ? std::string_view(world->baseName) : std::string_view(), casters);
    const bool countsEmptyFaces = Backend_Traits().countsEmptyShadowFaces;
    ShadowPassCounters& counters = shadowCaches.counters;
    bool anyDrawn = false;
    for (int face = 0; face < kCubeFaces; ++face) {
        const ViewSetup& faceView = faceViews[face];
        // The slot is the first tile plus the face: firstTile 6 and face 2 give slot 8. A face
        // without a slot gets -1 and is neither looked up nor stored, so it is drawn each time.
        const int slot = R_DlightFaceSlot(record, face);
        const FaceRecordArgs recordArgs = {
            light, &record, face, layout, generation, faceView, Backend_ShadowDepthConventions()};
        if (slot >= 0 && shadowCaches.faces[slot].Holds(generation, key)) {
            // Nothing was drawn, so -1 stands in place of a surface count, and the frame's face
            // and surface counters stay as they are.
            RB_RecordDlightShadowFace(recordArgs, true, false, -1);
            continue;
        }
        RB_SetShadowFaceView(kDlight, faceView, seconds);
        const int surfaces = RB_DrawDlightShadowCasters(face);
        // Unlike StoreAtlas, this stores a face that drew no surface as well. A light without a
        // key clears the slot.
        if (slot >= 0) shadowCaches.faces[slot].Store(generation, key);
        RB_RecordDlightShadowFace(recordArgs, false, true, surfaces);
        // With the trait off and two of six redrawn faces empty, dlightFaces grows by 4 and
        // dlightLights by 1.
        if (surfaces == 0 && !countsEmptyFaces) continue;
        ++counters.dlightFaces;
        counters.dlightSurfaces += surfaces;
        anyDrawn = true;
    }
    // Adds 1 at most, and nothing for a light whose faces were all kept.
    counters.dlightLights += anyDrawn;
}

void RB_RenderDlightCubeShadows() {
    constexpr ShadowAtlasKind kDlight = ShadowAtlasKind::kDlight;
    // The plan gives a light its faces only when it casts shadows and lights a surface that the view draws, and every
    // view is planned: the light list need not be looked at again here.
    if (!r_dlightShadows->integer && !r_shadowCorrectness->integer) return;
    ShadowPlan& plan = backEnd.shadows;
    const uint32_t generation = Backend_ShadowAtlasGeneration(kDlight);
    const std::span<const DynamicLight> lights = backEnd.view.lights;
    const std::optional<int> spent = DrawAtlas(kDlight, [&](double seconds) {
        RB_BeginLightCasterView();
        for (const DlightShadowRecord& record : plan.cubes.records) {
            const DynamicLight* light = LightOfRecord(record, lights);
            if (light) RenderCubeFaces(*light, record, generation, seconds);
        }
    });
    if (!spent) return;
    shadowCaches.counters.dlightMilliseconds += *spent;
    const ShadowAtlasLayout layout = Backend_ShadowAtlasLayout(kDlight);
    // Reached whenever the atlas could be drawn into, so it is published even if every face was
    // kept.
    plan.cubes.published = {Backend_ShadowAtlasRendered(kDlight), generation, layout.width, layout.height,
                            layout.tileSize};
    plan.correctness.published = plan.correctness.active;
}

// Spot lights.

void PublishSpotAtlas(ShadowPlan& plan, uint32_t generation) {
    R_NoteSpotShadowContract(plan, Backend_ShadowAtlasRendered(ShadowAtlasKind::kSpot), generation);
}

void RB_RenderSpotlightShadows(std::span<const DrawSurface> surfaces) {
    constexpr ShadowAtlasKind kSpot = ShadowAtlasKind::kSpot;
    ShadowPlan& plan = backEnd.shadows;
    if (plan.spots.records.empty() || !Backend_ShadowAtlasReady(kSpot)) return;
    const uint32_t generation = Backend_ShadowAtlasGeneration(kSpot);
    const int atlasHeight = Backend_ShadowAtlasLayout(kSpot).height;
    // The same atlas height goes into the fingerprint and into the tile views below, so a key
    // describes the views that are drawn.
    const std::optional<uint32_t> hash = R_HashSpotShadowCasters(plan.spots, atlasHeight, surfaces);
    if (KeptAtlas(kSpot, shadowCaches.spot, shadowCaches.counters.spot, generation, hash)) {
        return PublishSpotAtlas(plan, generation);
    }

    int drawn = 0;
    const std::optional<int> spent = DrawAtlas(kSpot, [&](double seconds) {
        for (const SpotShadowRecord& record : plan.spots.records) {
            const std::optional<ViewSetup> view = R_SetupSpotShadowView(record, atlasHeight);
            // A record without a view is passed over, and the other records still get their tiles.
            if (!view) continue;
            RB_SetShadowFaceView(kSpot, *view, seconds);
            drawn += RB_DrawSpotShadowCasters(surfaces, seconds);
        }
    });
    // The time is not counted for spot lights; the result only tells whether the atlas was drawn
    // into.
    if (!spent) return;
    PublishSpotAtlas(plan, generation);
    StoreAtlas(shadowCaches.spot, generation, hash, drawn);
}

}  // namespace

void RB_RenderShadowMaps(std::span<const DrawSurface> surfaces) {
    for (const ShadowPassKind kind : backEnd.shadows.schedule) {
        // The receivers go over the view's opaque surfaces, which come after the maps, so that
        // pass is left to a separate call of RB_RenderShadowKind.
        if (kind != kShadowPassSunReceivers) RB_RenderShadowKind(kind, surfaces);
    }
}

void RB_RenderShadowKind(ShadowPassKind kind, std::span<const DrawSurface> surfaces) {
    // The mask holds one bit per pass: a plan with only the sun has 0x4 | 0x8 = 0xC, which stops
    // the cubes' 0x1 here.
    if (!(backEnd.shadows.passMask & kind)) return;
    switch (kind) {
        case kShadowPassCubes: return RB_RenderDlightCubeShadows();
        case kShadowPassSpots: return RB_RenderSpotlightShadows(surfaces);
        case kShadowPassSunCasters: return RB_RenderSunCascadesCached(surfaces);
        case kShadowPassSunReceivers: return RB_RenderSunCascadesDirect(surfaces);
    }
}

bool RB_SunShadowAtlasPublished() {
    const ShadowPlan& plan = backEnd.shadows;
    // The flag is set by PublishSunAtlas, for a newly drawn atlas as well as a kept one, so the
    // caster pass has to run first.
    return (plan.passMask & kShadowPassSunReceivers) && plan.sun.published.ready;
}

// The fingerprints, the world's caster lists and their meshes are dropped together, so that a
// redraw after the level changes does not start from the old level's casters.
void R_ForgetCachedShadows() {
    R_ForgetShadowCaches();
    R_ForgetWorldCasterLists();
    RB_ForgetWorldCasterMeshes();
}
