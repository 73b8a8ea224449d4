/*
 * Holds the geometry shared by the users of dynamic lights: a light is treated as a segment with a
 * radius around it, which is a point when both ends coincide. Lights can be brought into an
 * entity's space for tests against its boxes, or tested in the world against the sphere around an
 * entity.
 */
#include "renderer/common/lights/dynamic_light.h"

#include <algorithm>

#include "renderer/common/backend.h"
#include "renderer/common/scene/view.h"
#include "renderer/common/settings/cvars.h"

namespace {

constexpr float kShortestLinearLight = 0.01f;

Vec3 NearestPointOfLight(const DynamicLight& light, Vec3 point) {
    const Vec3 along = light.end - light.origin;
    const float lengthSquared = LengthSquared(along);
    // Too short to divide by its squared length; this also covers lights that are not linear,
    // whose ends coincide.
    if (lengthSquared <= Square(kShortestLinearLight)) return light.origin;
    return light.origin + along * B_ClampFloat(0, 1, Dot(point - light.origin, along) / lengthSquared);
}

}  // namespace

DlightMode R_DlightMode() {
    if (!Backend_Traits().programs) return kDlightsProjected;
    // Values out of range go to the nearest mode, so 7 means kDlightsPerPixelOnModels.
    return static_cast<DlightMode>(std::clamp<int>(r_dlightMode->integer, kDlightsProjected, kDlightsPerPixelOnModels));
}

void R_DlightsToEntitySpace(std::span<DynamicLight> lights, const ViewOrientation& orientation) {
    for (DynamicLight& light : lights) {
        light.localOrigin = orientation.FromWorld(light.origin);
        light.localEnd = light.linear ? orientation.FromWorld(light.end) : light.localOrigin;
    }
}

EntitySphere R_EntitySphere(const refEntity& entity, const Bounds& bounds) {
    return {entity.origin + B_VecFromLocal(bounds.Center(), entity.axis), B_BoundsRadius(bounds.mins, bounds.maxs)};
}

bool R_DlightMissesEntity(const DynamicLight& light, const EntitySphere& sphere) {
    const float reach = sphere.radius + light.radius;
    // A negative reach must be caught before squaring, which would make it positive.
    return reach <= 0 || DistanceSquared(sphere.center, NearestPointOfLight(light, sphere.center)) > Square(reach);
}
