#include "renderer/common/lights/light_weights.h"

#include <algorithm>

#include "renderer/common/math/color_space.h"
#include "renderer/common/scene/view.h"
#include "renderer/common/world/visibility.h"

namespace {

constexpr float kNarrowestFov = 30;
constexpr float kWidestFov = 160;

/// A hidden light no larger than the first is never felt around a corner, and one above the second always.
constexpr float kSmallRadius = 32;
constexpr float kHugeRadius = 1024;
constexpr float kFarthestProbe = 512;
/// The radius of the glow at the end of a beam, as a share of the beam's length.
constexpr float kBeamEndShare = 0.25f;

// Weights by the direction that a light faces.
constexpr float kSideOnWeight = 0.35f;
constexpr float kLeastFacingWeight = 0.15f;
constexpr float kTurnedAwayCosine = -0.35f;
constexpr float kTurnedAwayWeight = 0.05f;
/// A surface of no more area shines every way.
constexpr float kSmallArea = 4096;

// Weights by its place in the view.
constexpr float kBehindWeight = 0.08f;
constexpr float kBesideWeight = 0.75f;
constexpr float kFarOutsideWeight = 0.12f;
constexpr float kLossPerViewWidth = 0.65f;

constexpr float kProminentWeight = 0.25f;

/// Of the angle between the light's direction and the way to the eye; 1 when the eye is at the light.
float FacingCosine(const MapLight& light, Vec3 eye) {
    Vec3 toEye = eye - light.origin;
    return B_VecNormalize(toEye) > 1 ? Dot(toEye, light.direction) : 1;
}

float FacingWeight(float cosine) { return B_ClampFloat(kLeastFacingWeight, 1, Lerp(kSideOnWeight, 1.0f, cosine)); }

float R_ScoreLightProxyFacing(const SurfaceLightProxy& proxy, Vec3 eye) {
    if (proxy.emittingArea <= kSmallArea) return 1;
    const float cosine = FacingCosine(proxy, eye);
    return cosine <= kTurnedAwayCosine ? kTurnedAwayWeight : FacingWeight(cosine);
}

float R_ScoreLightProxyInView(const LightViewer& viewer, Vec3 origin, float reach) {
    const Vec3 offset = B_VecRotate(origin - viewer.origin, viewer.axis);
    const float radius = B_ClampFloat(kSmallRadius, kHugeRadius, reach);
    const float ahead = offset[kAxisForward];
    if (ahead <= -radius) return kBehindWeight;
    if (ahead <= radius) return kBesideWeight;

    const Vec2 edge = viewer.fovTangents * ahead + Vec2{radius, radius};
    const float outside = std::max(B_AbsFloat(offset[kAxisLeft]) / edge.x, B_AbsFloat(offset[kAxisUp]) / edge.y) - 1;
    return outside >= 1 ? kFarOutsideWeight : B_ClampFloat(kFarOutsideWeight, 1, 1 - kLossPerViewWidth * outside);
}

}  // namespace

LightViewer::LightViewer(const SceneDef& viewedScene, Vec3 eye, const Axis& eyeAxis, Vec3 visibilityOrigin)
    : scene(viewedScene),
      origin(eye),
      axis(eyeAxis),
      pvsOrigin(visibilityOrigin),
      fovTangents(R_HalfFovTangents(B_ClampFloat(kNarrowestFov, kWidestFov, scene.fovX),
                                    B_ClampFloat(kNarrowestFov, kWidestFov, scene.fovY))) {}

bool R_DlightInView(const LightViewer& viewer, const MapLight& light) {
    const auto sees = [&](Vec3 point) { return R_PointsMutuallyVisible(viewer.scene, viewer.pvsOrigin, point); };
    if (light.cluster >= 0 ? R_ClusterVisibleFromPoint(viewer.scene, viewer.pvsOrigin, light.cluster, light.area)
                           : sees(light.origin)) {
        return true;
    }
    if (light.radius <= kSmallRadius) return false;
    if (light.radius > kHugeRadius) return true;
    const float probe = std::min(light.radius, kFarthestProbe);
    return std::ranges::any_of(kIdentityAxis, [&](Vec3 direction) {
        return sees(light.origin + direction * probe) || sees(light.origin - direction * probe);
    });
}

bool R_StaticLightInView(const LightViewer& viewer, const StaticMapLight& light) {
    if (R_DlightInView(viewer, light)) return true;
    return light.spot && R_DlightInView(viewer, {.origin = light.BeamEnd(), .radius = light.radius * kBeamEndShare});
}

float R_StaticLightWeight(const LightViewer& viewer, const StaticMapLight& light) {
    const float facing = light.spot ? FacingWeight(FacingCosine(light, viewer.origin)) : 1;
    return facing * R_LargestChannel(light.color) * light.priority * light.intensity *
           R_Nearness(light.origin, light.radius, viewer.origin);
}

ProxyWeights R_WeighLightProxy(const LightViewer& viewer, const SurfaceLightProxy& proxy, float reach) {
    const float facing = R_ScoreLightProxyFacing(proxy, viewer.pvsOrigin);
    const float inView = R_ScoreLightProxyInView(viewer, proxy.origin, reach);
    return {facing, inView, proxy.Brightness() * facing * inView * R_Nearness(proxy.origin, reach, viewer.origin)};
}

bool ProxyWeights::IsProminent() const { return facing >= kProminentWeight && inView >= kProminentWeight; }
