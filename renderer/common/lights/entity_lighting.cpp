#include "renderer/common/lights/entity_lighting.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/lights/light_grid.h"
#include "renderer/common/lights/sun.h"
#include "renderer/common/scene/front_end.h"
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

/// The light that falls on a point of the scene, in the world's space.
struct PointLight {
    Vec3 direction;  ///< Unit, toward where the light comes from.
    Vec3 ambient;
    ByteColor ambientBytes;
    Vec3 directed;
    Vec3 shadowDirection;  ///< Unit, toward the lights that cast the stencil shadow.
};

PointLight LightAt(const SceneState& scene, Vec3 point) {
    const LightSample sample = StaticLightAt(scene, point);
    Vec3 directed = sample.directed;
    Vec3 pull = sample.direction * Length(directed);
    Vec3 shadowPull = pull;

    if (R_ViewDlightMode() != kDlightsPerPixelOnModels) {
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
    return {Normalized(pull),
            ambient,
            {B_FloatToByte(ambient.x), B_FloatToByte(ambient.y), B_FloatToByte(ambient.z), UINT8_MAX},
            directed,
            Normalized(shadowPull)};
}

/// A player's parts, and what it carries, are lit from one point one after the other: the light found there for the
/// first serves the others in the same view.
class LastLitPoint {
public:
    const PointLight& At(const SceneState& scene, Vec3 point) {
        const Key key = {frontEnd.viewCount, &scene, world ? world->lightGrid.points.data() : nullptr, point};
        if (!known_ || !key.Same(key_)) {
            key_ = key;
            light_ = LightAt(scene, point);
            known_ = true;
        }
        return light_;
    }

    /// For a restarted renderer, which counts its views from the start again.
    void Forget() { known_ = false; }

private:
    struct Key {
        int viewCount;
        const SceneState* scene;
        const BspGridPoint* grid;
        Vec3 point;

        /// The point by its bits, so that one that is not a number finds its light again too.
        bool Same(const Key& other) const {
            return viewCount == other.viewCount && scene == other.scene && grid == other.grid &&
                   std::memcmp(&point, &other.point, sizeof point) == 0;
        }
    };

    bool known_ = false;
    Key key_{};
    PointLight light_{};
};

LastLitPoint lastLitPoint;

/// The back end's answer for the view being gathered. It cannot change within a view, and the back end works it out
/// from its whole description each time it is asked, which every lit model did.
class ViewDlightMode {
public:
    DlightMode Get() {
        if (!known_ || viewCount_ != frontEnd.viewCount) {
            viewCount_ = frontEnd.viewCount;
            mode_ = R_DlightMode();
            known_ = true;
        }
        return mode_;
    }

    /// For a restarted renderer, whose back end may answer otherwise and which counts its views from the start again.
    void Forget() { known_ = false; }

private:
    bool known_ = false;
    int viewCount_ = 0;
    DlightMode mode_ = kDlightsProjected;
};

ViewDlightMode viewDlightMode;

}  // namespace

DlightMode R_ViewDlightMode() { return viewDlightMode.Get(); }

void R_ForgetEntityLights() {
    lastLitPoint.Forget();
    viewDlightMode.Forget();
}

void R_LightSceneEntity(const SceneState& scene, SceneEntity& entity) {
    if (std::exchange(entity.lit, true)) return;
    const Vec3 point = entity.renderfx & kRenderLightingOrigin ? entity.lightingOrigin : entity.origin;
    const PointLight& light = lastLitPoint.At(scene, point);
    entity.lighting = {B_VecRotate(light.direction, entity.axis), light.ambient, light.ambientBytes, light.directed,
                       B_VecRotate(light.shadowDirection, entity.axis)};
    if (r_debuglight->integer && (entity.renderfx & kRenderOwnViewOnly)) {
        R_Print("amb:%i  dir:%i\n", DebugLevel(light.ambient), DebugLevel(light.directed));
    }
}
