/*
 * Decides which dynamic lights touch a surface, for two separate schemes. Projected lights belong
 * to the scene: a surface gets a 32-bit mask of them, and the back end gets them as one packed
 * list. Per-pixel lights belong to the view, and each one that reaches a surface queues it on its
 * own list. Both schemes test bounds first and then, for flat faces, the distance to the plane.
 */
#include "renderer/common/world/surface_dlights.h"

#include <algorithm>

#include "renderer/common/backend.h"
#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/shader.h"
#include "renderer/common/world/world.h"

namespace {

bool TakesDlights(const Shader& shader) { return shader.sort <= kSortOpaque && !shader.RefusesDlights(); }

/// A projected light shines from its start point only.
bool ProjectedLightReaches(const WorldGeometry& geometry, const DynamicLight& light) {
    if (R_LightOutsideBox(light, geometry.bounds)) return false;
    if (geometry.kind != SK_FACE) return true;
    // The box of a slanted face is mostly empty space, so the plane has the last word: a light of
    // radius 200 that is 250 units from it, on either side, is dropped.
    return B_AbsFloat(geometry.As<PlanarSurface>().plane.DistanceTo(light.localOrigin)) <= light.radius;
}

void QueueLitPass(const WorldSurface& surface, DynamicLight& light, const Bounds& reach) {
    if (R_LightCullsSurface(*surface.data, light, reach)) {
        ++frontEnd.counters.litSurfacesCulled;
    } else {
        R_QueueLitSurface(light, *surface.data, *surface.shader, surface.fogIndex);
    }
}

}  // namespace

bool R_LightCullsSurface(const Surface& surface, const DynamicLight& light) {
    return R_LightCullsSurface(surface, light, R_LightReach(light));
}

uint32_t R_ProjectedLightsOnSurface(const WorldSurface& surface, uint32_t mask) {
    const WorldGeometry* geometry = surface.Geometry();
    // Surfaces turned away here enter neither of the two counters below.
    if (!mask || !geometry || !TakesDlights(*surface.shader)) return 0;
    mask = R_FilterLights(mask, [&](int i) { return ProjectedLightReaches(*geometry, frontEnd.scene.lights[i]); });
    ++(mask ? frontEnd.counters.dlightSurfaces : frontEnd.counters.dlightSurfacesCulled);
    if (mask && frontEnd.entityNumber == kWorldEntityNumber) Backend_NoteSurfaceLights(geometry->bufferItem, mask);
    return mask;
}

void R_PackDlightsForGpu(std::span<const DynamicLight> lights) {
    FixedVector<PackedLight, kMaxMaskedLights> packed;
    // The order is kept, so entry i of the packed list is the light that bit i of a mask stands
    // for.
    for (const DynamicLight& light : lights) {
        uint32_t flags = 0;
        if (light.additive) flags |= PackedLight::kAdditive;
        if (light.linear) flags |= PackedLight::kLinear;
        if (!r_dlightBacks->integer) flags |= PackedLight::kSkipsBackFaces;
        packed.push_back({light.localOrigin, light.radius, light.color, flags});
    }
    Backend_SetProjectedLights(packed);
}

bool R_ShaderTakesLitPasses(const Shader& shader) { return TakesDlights(shader) && shader.HasDlightStage(); }

void R_AddLitSurface(const WorldSurface& surface, DynamicLight& light, const Bounds& reach) {
    if (world->SightOf(surface).queuedInView != frontEnd.viewCount || !surface.shader->HasDlightStage()) return;
    QueueLitPass(surface, light, reach);
}

void R_AddSurfaceLitPasses(WorldSurface& surface, uint64_t mask, std::span<const Bounds> reaches) {
    // Bits are claimed before the cull test, so a light that misses the surface is not tested
    // against it again in this view. If binary 1010 is fresh, lights 1 and 3 follow in that order.
    for (uint64_t fresh = surface.litBy.Claim(frontEnd.viewCount, mask); fresh; fresh &= fresh - 1) {
        const int index = std::countr_zero(fresh);
        QueueLitPass(surface, frontEnd.view.lights[index], reaches[index]);
    }
}
