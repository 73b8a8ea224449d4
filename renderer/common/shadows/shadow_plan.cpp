/*
 * Builds the global shadowPlan for the front end's current view. It clears the plan, notes which
 * view it is for, lets the sun, dynamic light and spot planners fill their parts, and finally
 * turns the results into the schedule and pass mask that the back end follows.
 */
#include "renderer/common/shadows/shadow_plan.h"

#include "renderer/common/backend.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shadows/casters.h"
#include "renderer/common/shadows/planners.h"

ShadowPlan shadowPlan;

namespace {

// Passes are added only through here, which keeps the list and the mask in step.
void Schedule(ShadowPassKind pass) {
    shadowPlan.schedule.push_back(pass);
    shadowPlan.passMask |= pass;
}

void R_CloseShadowPlan() {
    if (shadowPlan.sun.Active()) {
        // Casters come before receivers, which need the finished atlas.
        Schedule(kShadowPassSunCasters);
        Schedule(kShadowPassSunReceivers);
    }
    if (shadowPlan.cubes.atlas && !shadowPlan.cubes.records.empty()) Schedule(kShadowPassCubes);
    if (shadowPlan.spots.atlas && !shadowPlan.spots.records.empty() &&
        Backend_ShadowAtlasReady(ShadowAtlasKind::kSpot)) {
        Schedule(kShadowPassSpots);
    }
    shadowPlan.valid = true;
}

}  // namespace

int CubeShadowPlan::FillPercent() const {
    // Widened before multiplying; 4 lights with tiles of 256 texels make 4 * 6 * 65536 = 1572864
    // texels.
    return atlas.FillPercent(static_cast<long long>(records.size()) * kCubeFaces * Square(atlas.tileSize));
}

int SpotShadowPlan::FillPercent() const {
    long long texels = 0;
    for (const SpotShadowRecord& record : records) texels += record.tile.width * record.tile.height;
    return atlas.FillPercent(texels);
}

void R_PlanViewShadows() {
    // Also empties the schedule, which would otherwise grow from view to view.
    shadowPlan = kNoShadowPlan;
    shadowPlan.noWorld = !frontEnd.scene.HasWorld() || r_csmDebugFallback->integer == kPretendNoWorld;
    shadowPlan.sceneNumber = frontEnd.view.sceneNumber;
    shadowPlan.frameCount = frontEnd.view.frameCount;
    shadowPlan.viewCount = frontEnd.viewCount;
    shadowPlan.lightCount = static_cast<int>(frontEnd.view.lights.size());
    R_PlanSunShadows(shadowPlan.sun);
    R_PlanDynamicLightShadows(shadowPlan.cubes);
    R_CollectShadowCasters();
    R_PlanSpotShadows(shadowPlan.spots);
    R_CloseShadowPlan();
}
