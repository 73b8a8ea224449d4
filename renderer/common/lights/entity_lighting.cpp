#include "renderer/common/lights/entity_lighting.h"

#include <algorithm>
#include <utility>

#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/lights/light_grid.h"
#include "renderer/common/lights/sun.h"
#include "renderer/common/settings/cvars.h"

namespace {

/// Of both kinds of light, where there is no grid.
constexpr float kDefaultLight = 150;
/// Keeps models from ever turning black.
constexpr float kAddedAmbient = 32;
/// What a dynamic light gives at its radius.
constexpr float kPowerAtRadius = 16;
constexpr float kNearestLightDistance = 16;

LightSample StaticLightAt(const SceneState& scene, Vec3 point) {
    if (scene.HasWorld() && !world->lightGrid.points.empty()) return R_SampleLightGrid(world->lightGrid, point);
    const Vec3 light = Splat(overbright.identityLight * kDefaultLight);
    return {light, light, sunLight.direction};
}

struct Incidence {
    float power;
    Vec3 pull;  ///< Toward the light, as long as its power.
};

Incidence IncidenceOf(const DynamicLight& light, Vec3 point) {
    Vec3 toward = light.origin - point;
    const float distance = std::max(B_VecNormalize(toward), kNearestLightDistance);
    const float power = kPowerAtRadius * Square(light.radius / distance);
    return {power, toward * power};
}

int DebugLevel(Vec3 color) { return B_FloatToInt(color.y > color.x ? color.y : std::max(color.x, color.z)); }

}  // namespace

void R_LightSceneEntity(const SceneState& scene, SceneEntity& entity) {
    if (std::exchange(entity.lit, true)) return;
    const Vec3 point = entity.renderfx & kRenderLightingOrigin ? entity.lightingOrigin : entity.origin;
    const LightSample sample = StaticLightAt(scene, point);
    Vec3 directed = sample.directed;
    Vec3 pull = sample.direction * Length(directed);
    Vec3 shadowPull = pull;

    if (R_DlightMode() != kDlightsPerPixelOnModels) {
        for (const DynamicLight& light : scene.lights) {
            const Incidence incidence = IncidenceOf(light, point);
            directed += light.color * incidence.power;
            pull += incidence.pull;
        }
    } else if (cg_shadows->integer == kModelShadowsStencil) {
        for (const DynamicLight& light : scene.lights) {
            if (!light.linear) shadowPull += IncidenceOf(light, point).pull;
        }
    }

    const Vec3 ambient = Min(sample.ambient + Splat(overbright.identityLight * kAddedAmbient),
                             Splat(static_cast<float>(overbright.identityLightByte)));
    entity.lighting = {B_VecRotate(Normalized(pull), entity.axis),
                       ambient,
                       {B_FloatToByte(ambient.x), B_FloatToByte(ambient.y), B_FloatToByte(ambient.z), UINT8_MAX},
                       directed,
                       B_VecRotate(Normalized(shadowPull), entity.axis)};
    if (r_debuglight->integer && (entity.renderfx & kRenderOwnViewOnly)) {
        R_Print("amb:%i  dir:%i\n", DebugLevel(ambient), DebugLevel(directed));
    }
}
