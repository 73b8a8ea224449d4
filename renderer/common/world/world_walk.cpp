#include "renderer/common/world/world_walk.h"

#include <algorithm>
#include <array>
#include <limits>

#include "base/prefetch.h"

#include "renderer/common/lights/entity_lighting.h"
#include "renderer/common/scene/culling.h"
#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/world/surface_dlights.h"
#include "renderer/common/world/visibility.h"

namespace {

/// Rounding, and the shader's deformations, can show a face from a little behind its plane.
constexpr float kBackFaceSlack = 8;
/// How many surfaces of a leaf ahead of the one at hand have their records fetched: enough to cover the wait for
/// memory while the few before them are dealt with.
constexpr size_t kSightsFetchedAhead = 8;
constexpr size_t kGeometryFetchedAhead = kSightsFetchedAhead / 2;
constexpr uint32_t kAllFrustumSides = (1u << kFrustumSideCount) - 1;
/// Inside out, so that the first leaf replaces it, yet small enough to give a usable far distance when there is none.
constexpr Bounds kNothingVisible = {Splat(99999), Splat(-99999)};

/// A bit for each light the walk carries. A view drawn per pixel keeps as many lights as a frame can hold; projected
/// lights are cut to what a surface's own mask can name before they reach the walk.
using WalkLights = uint64_t;
static_assert(std::numeric_limits<WalkLights>::digits >= kMaxDynamicLights);
static_assert(std::numeric_limits<decltype(WorldGeometry::dlightBits)>::digits >= kMaxMaskedLights);

/// The switches that culling reads for every surface, read once for a walk or a brush model.
struct CullSwitches {
    bool cullsNothing = r_nocull->integer != 0;
    bool cullsByFacePlane = r_facePlaneCull->integer != 0;
    bool dropsCurves = r_nocurves->integer != 0;
};

bool FacesAway(const SurfaceSight& sight, const CullSwitches& switches) {
    if (!switches.cullsByFacePlane) return false;
    const SurfaceSight::FacePlane& face = sight.shape.face;
    const float distance = Dot(face.normal, frontEnd.orientation.viewOrigin) - face.distance;
    return sight.cull == SurfaceCull::kFrontSided ? distance < -kBackFaceSlack : distance > kBackFaceSlack;
}

bool GridIsOutside(const SurfaceSight::CullVolume& grid, const CullSwitches& switches) {
    if (switches.dropsCurves) return true;
    CullCounters& counters = frontEnd.counters.patches;
    const CullResult sphere = R_CullEntitySphere(grid.box.Center(), grid.sphereRadius);
    ++counters.sphere[sphere];
    if (sphere != kCullClipped) return sphere == kCullOutside;
    const CullResult box = R_CullEntityBox(grid.box);
    ++counters.box[box];
    return box == kCullOutside;
}

/// Patches and triangle soups are few beside faces: their tests stay out of the walk's loop.
[[gnu::noinline]] bool VolumeIsOutside(const SurfaceSight& sight, const CullSwitches& switches) {
    if (sight.cull == SurfaceCull::kGrid) return GridIsOutside(sight.shape.volume, switches);
    return R_CullEntityBox(sight.shape.volume.box) == kCullOutside;
}

[[gnu::always_inline]] inline bool IsCulled(const SurfaceSight& sight, const CullSwitches& switches) {
    if (switches.cullsNothing) return false;
    switch (sight.cull) {
        case SurfaceCull::kNever: return false;
        case SurfaceCull::kFrontSided:
        case SurfaceCull::kBackSided: return FacesAway(sight, switches);
        case SurfaceCull::kGrid:
        case SurfaceCull::kTriangles: return VolumeIsOutside(sight, switches);
    }
    return false;
}

/// A surface that no projected light has reached keeps its clear mask without its data being written again.
void SetProjectedLights(SurfaceSight& sight, uint32_t lights) {
    if (!lights && !sight.mayHoldDlightBits) return;
    sight.mayHoldDlightBits = lights != 0;
    if (R_IsWorldGeometry(*sight.data)) sight.data->As<WorldGeometry>().dlightBits = lights;
}

/// Takes the mask of the projected lights that may reach it. Returns what the view has recorded of the surface.
/// Built into the walk's loop over a leaf's surfaces, which meets thousands a view, most of them met before or culled.
[[gnu::always_inline]] inline const SurfaceSight& R_AddWorldSurface(WorldSurface& surface, uint32_t projectedLights,
                                                                    const CullSwitches& switches) {
    SurfaceSight& sight = world->SightOf(surface);
    if (sight.seenInView == frontEnd.viewCount) return sight;
    sight.seenInView = frontEnd.viewCount;
    if (IsCulled(sight, switches)) return sight;

    sight.queuedInView = frontEnd.viewCount;
    const uint32_t lights = projectedLights ? R_ProjectedLightsOnSurface(surface, projectedLights) : 0;
    SetProjectedLights(sight, lights);
    R_QueueDrawSurface(*sight.data, *sight.shader, sight.fogIndex, lights != 0);
    return sight;
}

/// Descends the tree, and carries along which sides of the frustum and which lights still matter.
class WorldWalk {
public:
    void Run() {
        R_DlightsToEntitySpace(lights_, frontEnd.view.world);
        if (!perPixel_) R_PackDlightsForGpu(lights_);
        const size_t carried = std::min(lights_.size(), reaches_.size());
        for (size_t i = 0; i < carried; ++i) reaches_[i] = R_LightReach(lights_[i]);
        const WalkLights visibleLights = R_FilterLights(R_AllLights<WalkLights>(carried), [&](int i) {
            const bool visible = R_CullDynamicLight(lights_[i]) != kCullOutside;
            ++(visible ? frontEnd.counters.lightsVisible : frontEnd.counters.lightsCulled);
            return visible;
        });
        R_WalkWorldNode(&world->nodes.front(), switches_.cullsNothing ? 0 : kAllFrustumSides, visibleLights);
    }

private:
    /// Drops the sides that the box is wholly inside. False when it is outside one.
    static bool NarrowFrustum(const Bounds& box, uint32_t& sides) {
        for (int i = 0; i < kFrustumSideCount; ++i) {
            if (!(sides >> i & 1)) continue;
            const BoxSide side = B_BoxPlaneSide(box.mins, box.maxs, frontEnd.view.frustum[i]);
            if (side == kBoxBehind) return false;
            if (side == kBoxInFront) sides &= ~(1u << i);
        }
        return true;
    }

    struct SplitLights {
        WalkLights inFront = 0;
        WalkLights behind = 0;
    };

    /// Each light is placed against the plane once, for both sides.
    SplitLights LightsOnSides(WalkLights mask, const ClipPlane& plane) const {
        SplitLights split;
        for (WalkLights rest = mask; rest; rest &= rest - 1) {
            const int index = std::countr_zero(rest);
            const BoxSide sides = R_LightSides(lights_[index], plane);
            if (sides & kBoxInFront) split.inFront |= WalkLights{1} << index;
            if (sides & kBoxBehind) split.behind |= WalkLights{1} << index;
        }
        return split;
    }

    /// Projected lights are never more than a surface's own mask names.
    static uint32_t ProjectedMask(WalkLights lights) { return static_cast<uint32_t>(lights); }

    void R_WalkWorldNode(const WorldNode* node, uint32_t sides, WalkLights lights) {
        for (; node->visibleStamp == stamp_ && NarrowFrustum(node->bounds, sides); node = node->back) {
            lights = R_FilterLights(lights, [&](int i) { return reaches_[i].Overlaps(node->bounds); });
            if (node->IsLeaf()) return AddLeaf(*node, lights);
            const SplitLights split = LightsOnSides(lights, *node->plane);
            R_WalkWorldNode(node->front, sides, split.inFront);
            lights = split.behind;
        }
    }

    void AddLeaf(const WorldNode& leaf, WalkLights lights) const {
        ++frontEnd.counters.leaves;
        frontEnd.view.visibleBounds.Include(leaf.bounds);
        // A leaf's surfaces lie scattered through their records, and each would otherwise be waited for in turn.
        const std::span<WorldSurface* const> surfaces = leaf.surfaces;
        const bool lit = perPixel_ && lights;
        const CullSwitches switches = switches_;
        for (size_t i = 0; i < std::min(surfaces.size(), kSightsFetchedAhead); ++i) Prefetch(*surfaces[i], lit);
        for (size_t i = 0; i < surfaces.size(); ++i) {
            if (i + kSightsFetchedAhead < surfaces.size()) Prefetch(*surfaces[i + kSightsFetchedAhead], lit);
            if (lit && i + kGeometryFetchedAhead < surfaces.size())
                PrefetchLitGeometry(*surfaces[i + kGeometryFetchedAhead]);
            WorldSurface& surface = *surfaces[i];
            const SurfaceSight& sight = R_AddWorldSurface(surface, perPixel_ ? 0 : ProjectedMask(lights), switches);
            if (lit && R_TakesLitPassesInView(sight, frontEnd.viewCount))
                R_AddSurfaceLitPasses(surface, lights, reaches_);
        }
    }

    /// A lit pass also reads the surface's own record. Sights and surface records each fill the one line of the
    /// cache that they start.
    static void Prefetch(const WorldSurface& surface, bool lit) {
        B_PrefetchRecord(world->SightOf(surface));
        if (lit) B_PrefetchRecord(surface);
    }

    /// Lit passes test the light against the geometry, found through the record fetched before.
    static void PrefetchLitGeometry(const WorldSurface& surface) {
        const SurfaceSight& sight = world->SightOf(surface);
        // What a lit pass reads of any kind, the bounds and the plane of a face, lies within the size of a face.
        if (sight.takesLitPasses) B_Prefetch(sight.data, sizeof(PlanarSurface));
    }

    const int stamp_ = R_MarkVisibleLeaves();
    const CullSwitches switches_;
    const bool perPixel_ = R_DlightMode() != kDlightsProjected;
    const std::span<DynamicLight> lights_ = perPixel_ ? frontEnd.view.lights : frontEnd.scene.lights;
    /// Of each light the walk carries, in the world's space.
    std::array<Bounds, kMaxDynamicLights> reaches_;
};

uint32_t R_MarkBrushModelDlights(SceneEntity& entity, const BrushModel& model) {
    const std::span<DynamicLight> lights = frontEnd.scene.lights;
    R_DlightsToEntitySpace(lights, frontEnd.orientation);
    const uint32_t mask = R_FilterLights(R_AllLights(lights.size()), [&](int i) {
        return model.bounds.Grown(lights[i].radius).Contains(lights[i].localOrigin);
    });
    // The back end asks after every view of the scene has been gathered, so a later view must not take this back.
    entity.needsDlights |= mask != 0;
    return mask;
}

void LightBrushModelPerPixel(const BrushModel& model) {
    R_DlightsToEntitySpace(frontEnd.view.lights, frontEnd.orientation);
    for (DynamicLight& light : frontEnd.view.lights) {
        const Bounds reach = R_LightReach(light);
        if (!reach.Overlaps(model.bounds)) continue;
        for (const WorldSurface& surface : model.surfaces) R_AddLitSurface(surface, light, reach);
    }
}

}  // namespace

void R_AddWorldSurfaces() {
    frontEnd.view.visibleBounds = kNothingVisible;
    if (!r_drawworld->integer || !frontEnd.scene.HasWorld()) return;
    R_MakeWorldCurrent();
    WorldWalk().Run();
}

void R_AddBrushModelSurfaces(SceneEntity& entity, const BrushModel& model) {
    if (R_CullEntityBox(model.bounds) == kCullOutside) return;
    R_LightSceneEntity(frontEnd.scene, entity);
    const bool perPixel = R_DlightMode() != kDlightsProjected;
    const uint32_t projectedLights = perPixel ? 0 : R_MarkBrushModelDlights(entity, model);
    const CullSwitches switches;
    for (WorldSurface& surface : model.surfaces) R_AddWorldSurface(surface, projectedLights, switches);
    if (perPixel) LightBrushModelPerPixel(model);
}
