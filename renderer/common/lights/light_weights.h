#pragma once

#include "renderer/common/lights/map_lights.h"
#include "renderer/common/scene/scene_state.h"

// How much each of the map's lights matters to a viewer. A weight of 0 means not at all.

struct LightViewer {
    /// Sees as wide as the scene does.
    LightViewer(const SceneDef& viewedScene, Vec3 eye, const Axis& eyeAxis, Vec3 visibilityOrigin);
    explicit LightViewer(const SceneDef& viewedScene)
        : LightViewer(viewedScene, viewedScene.viewOrigin, viewedScene.viewAxis, viewedScene.viewOrigin) {}

    const SceneDef& scene;
    Vec3 origin;
    Axis axis;
    Vec3 pvsOrigin;
    Vec2 fovTangents;
};

/// Whether the map's visibility data lets some of the light reach the viewer.
bool R_DlightInView(const LightViewer& viewer, const MapLight& light);
/// The same, but a spot light also counts when only the end of its beam is in view.
bool R_StaticLightInView(const LightViewer& viewer, const StaticMapLight& light);

float R_StaticLightWeight(const LightViewer& viewer, const StaticMapLight& light);

struct ProxyWeights {
    float facing;  ///< 0..1, as is the next.
    float inView;
    float total;

    /// Whether its shadows would show.
    bool IsProminent() const;
};
/// `reach` is how far the light is taken to shine.
ProxyWeights R_WeighLightProxy(const LightViewer& viewer, const SurfaceLightProxy& proxy, float reach);

/// The share of a light that is felt at a point: 1 at the light, a half at its reach.
inline float R_Nearness(Vec3 light, float reach, Vec3 point) {
    return Square(reach) / (Square(reach) + DistanceSquared(light, point) + 1);
}
