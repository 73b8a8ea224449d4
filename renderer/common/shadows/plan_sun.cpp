/*
 * Works out whether the sun casts shadows in this view and, if so, cuts the view's depth into
 * cascades that each get a tile of the atlas. Plan first runs through the reasons to skip and
 * fills the plan only once none applies; it then copies the settings, which PlanCascades relies on
 * for the light direction and the split blend. Each slice is wrapped in a sphere, and the box
 * around it is aligned to the light and to whole texels.
 */
#include <algorithm>
#include <cmath>

#include "base/text/text.h"
#include "renderer/common/lights/sun.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shadows/planners.h"

namespace {

/// The shortest slice of the view, and the nearest that one starts.
constexpr float kThinnestSlice = 1;
/// Casters far toward the sun still shade a slice, so a cascade is this much deeper than it is wide.
constexpr float kDepthPerWidth = 2;

struct Sphere {
    Vec3 center;
    float radius;
};

/// Unlike a box, a sphere keeps its size as the view turns.
Sphere SphereAroundSlice(const ViewSetup& view, float nearDistance, float farDistance) {
    const Vec2 tangents = R_HalfFovTangents(view.fovX, view.fovY);
    const float middle = (nearDistance + farDistance) / 2;
    // The far corners lie farthest from the middle of the slice, so a sphere that reaches them
    // holds the near ones too.
    const Vec3 toFarCorner = {farDistance - middle, farDistance * tangents.x, farDistance * tangents.y};
    return {view.origin + view.axis[kAxisForward] * middle, std::max(1.0f, Length(toFarCorner))};
}

SunCascade R_PlanSunCascade(float nearDistance, float farDistance, const Axis& axis, int tileSize) {
    const Sphere sphere = SphereAroundSlice(frontEnd.view, nearDistance, farDistance);
    // Snapping moves the centre by up to half a texel, and the sphere must still fit.
    const float tightTexel = 2 * sphere.radius / static_cast<float>(tileSize);
    // Half a texel is added and the result rounded up to whole texels. A radius of 512 on a 1024
    // tile gives a tight texel of 1 and a half extent of 513, and the final texel grows to 1026 /
    // 1024.
    const float halfExtent = std::ceil(sphere.radius / tightTexel + 0.5f) * tightTexel;
    const float texel = 2 * halfExtent / static_cast<float>(tileSize);

    // Moving in whole texels keeps shadow edges from crawling as the view moves.
    const auto snapped = [&](float value) { return std::floor(value / texel + 0.5f) * texel; };
    const Vec3 exact = B_VecRotate(sphere.center, axis);
    // x runs along the light, where depth is measured, so it needs no snapping.
    const Vec3 center = {exact.x, snapped(exact.y), snapped(exact.z)};
    const Vec3 reach = Vec3{kDepthPerWidth, 1, 1} * halfExtent;
    return {nearDistance,
            farDistance,
            sphere.radius,
            texel,
            B_VecFromLocal(center, axis),
            axis,
            {center - reach, center + reach}};
}

void PlanCascades(SunShadowPlan& plan, float nearDistance) {
    Vec3 across;
    B_MakePerpendicular(across, plan.lightDirection);
    const Axis axis = {plan.lightDirection, across, Normalized(Cross(plan.lightDirection, across))};

    const int count = plan.atlas.tileCount;
    float start = nearDistance;
    for (int i = 1; i <= count; ++i) {
        const float share = static_cast<float>(i) / static_cast<float>(count);
        // A lambda of 0 spaces the splits evenly and 1 spaces them by equal ratios. From 4 to 1024
        // in four cascades, the first split is at 259 or at 16.
        const float split = Lerp(Lerp(nearDistance, plan.farDistance, share),
                                 nearDistance * std::pow(plan.farDistance / nearDistance, share), plan.splitLambda);
        // The last slice ends exactly at the far distance, free of rounding in the blend.
        const float end = i == count ? plan.farDistance : B_ClampFloat(start + kThinnestSlice, plan.farDistance, split);
        plan.cascades.push_back(R_PlanSunCascade(start, end, axis, plan.atlas.tileSize));
        start = end;
    }
}

void CopySettings(SunShadowPlan& plan) {
    plan.splitLambda = r_csmSplitLambda->value;
    plan.filter = R_ClampShadowFilter(r_csmShadowFilter->integer);
    plan.receiverBias = r_csmShadowBias->value;
    plan.casterDepthBias = r_csmCasterDepthBias->value;
    plan.casterSlopeBias = r_csmCasterSlopeBias->value;
    plan.casterNormalBias = r_csmCasterNormalBias->value;
    plan.strength = r_csmShadowStrength->value;
    plan.toSun = sunLight.direction;
    plan.lightDirection = -sunLight.direction;
    // A black sun colour becomes white, since a zero vector can't be normalized.
    plan.color = sunLight.color == kVecZero ? Splat(1) : Normalized(sunLight.color);
    B_strncpyz(plan.shaderName, sunLight.shaderName);
}

SunShadowSkip Plan(SunShadowPlan& plan) {
    const int pretended = r_csmDebugFallback->integer;
    if (r_shadowCorrectness->integer || !r_csmShadows->integer) return SunShadowSkip::kDisabled;
    if (pretended == kPretendNoWorld || !frontEnd.scene.HasWorld()) return SunShadowSkip::kNoWorld;
    if (pretended == kPretendNoSun || !sunLight.fromShader) return SunShadowSkip::kNoSun;

    const float nearDistance = std::max(r_znear->value, kThinnestSlice);
    const float viewDistance = frontEnd.view.farDistance;
    const float farDistance =
        viewDistance > nearDistance ? std::min(r_csmMaxDistance->value, viewDistance) : r_csmMaxDistance->value;
    // Past this point the far distance exceeds the near one, which is at least 1, so the ratio in
    // PlanCascades is above 1.
    if (nearDistance + kThinnestSlice >= farDistance) return SunShadowSkip::kRangeTooShort;
    if (pretended == kPretendZeroCascades) return SunShadowSkip::kZeroCascades;

    const ShadowAtlasLayout atlas =
        R_SunShadowAtlasLayout(r_csmCascadeCount->integer, r_csmResolution->integer, display.config.maxTextureSize);
    if (pretended == kPretendNoAtlas || !atlas) return SunShadowSkip::kNoAtlas;
    if (r_csmShadowStrength->value <= 0) return SunShadowSkip::kZeroStrength;

    plan.atlas = atlas;
    plan.farDistance = farDistance;
    CopySettings(plan);
    PlanCascades(plan, nearDistance);
    return SunShadowSkip::kNone;
}

}  // namespace

void R_PlanSunShadows(SunShadowPlan& plan) { plan.skip = Plan(plan); }
