/*
 * Takes one view from its setup to queued draw commands. R_ProcessView makes the setup current,
 * gathers the visible surfaces, sorts them, and lets portals render their inner views through a
 * nested call before the outer view is queued. The work passes through the shared frontEnd.view,
 * and depth can be finished only once the world walk has found how far the view reaches.
 */
#include <algorithm>

#include "renderer/common/commands/command_list.h"
#include "renderer/common/lights/entity_lighting.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/entity_surfaces.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/scene/portals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shadows/shadow_plan.h"
#include "renderer/common/world/ad_cells.h"
#include "renderer/common/world/world_walk.h"

namespace {

constexpr float kFarDistanceWithoutWorld = 2048;

void BeginView(const ViewSetup& setup) {
    ++frontEnd.viewCount;
    ViewSetup& view = frontEnd.view = setup;
    view.sceneNumber = renderer.frameSceneCount;
    view.frameCount = renderer.frameCount;
    R_ComputeViewFlags(view);
    if (cg_shadows->integer == kModelShadowsStencil) view.flags |= kViewClearsStencil;
    R_SetupViewerOrientation(view);
    // Leaves the depth row for R_FinishProjectionDepth, as the far distance is not known yet.
    R_BuildProjectionMatrix(view, r_zproj->value, true);
    for (DynamicLight& light : view.lights) light.firstSurface = light.lastSurface = nullptr;
}

float FarDistance(const ViewSetup& view) {
    if (!frontEnd.scene.HasWorld()) return kFarDistanceWithoutWorld;
    // With the eye moved to the origin, the radius of the bounds reaches their farthest corner.
    // The minimum keeps the far plane beyond the near one.
    const Bounds around = view.visibleBounds.Moved(-view.origin);
    return std::max(B_BoundsRadius(around.mins, around.maxs), r_znear->value + 1);
}

/// Returns the occlusion queries to run after the view is drawn.
AdQueryList R_CollectViewSurfaces() {
    R_AddWorldSurfaces();
    const AdQueryList adQueries = R_UpdateAdCells();
    R_QueueScenePolygons();
    // Models choose their detail by the projection, which needs the extent of the visible world.
    frontEnd.view.farDistance = FarDistance(frontEnd.view);
    R_FinishProjectionDepth(frontEnd.view);
    R_AddEntitySurfaces();
    R_PlanViewShadows();
    return adQueries;
}

void SortAndQueueView(std::span<DrawSurface> surfaces) {
    R_SortDrawSurfs(surfaces);
    // Comes before this view is queued, so that the inner views' commands precede its own.
    const bool sawPortal = R_RenderPortalViews(surfaces);
    if (sawPortal && r_portalOnly->integer) return;

    for (DynamicLight& light : frontEnd.view.lights) R_SortLitSurfaces(light);
    frontEnd.scene.litSurfaceCount = static_cast<int>(frameData.litSurfaces.Count());
    R_QueueDrawView(surfaces);
}

}  // namespace

void R_ProcessView(const ViewSetup& view) {
    if (view.viewport.IsEmpty()) return;
    BeginView(view);
    // Earlier views' surfaces share this storage, so the view must remember where its own begin.
    const size_t firstSurface = frameData.drawSurfaces.Count();

    const AdQueryList adQueries = R_CollectViewSurfaces();
    SortAndQueueView(frameData.drawSurfaces.From(firstSurface));
    if (!adQueries.empty()) R_QueueOcclusionQueries(adQueries);
}
