/*
 * Works out the scene's horizontal and vertical angles, the mouse scaling that goes with them, and
 * the zoom state behind both. The horizontal angle is chosen first, as for a 4:3 picture, and the
 * vertical one follows from it; the width is then refitted to the viewport or to a chosen aspect.
 * Zoom commands only set cg.zoomed and cg.zoomTime, from which each frame derives how far the zoom
 * has got.
 */
#include "game/client/view/field_of_view.h"

#include <algorithm>
#include <optional>

#include "abi/world/contents.h"
#include "base/math/trig.h"
#include "game/client/module/engine_calls.h"
#include "game/client/prediction/collision.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/view/view.h"

namespace {

constexpr float kClassicAspect = 4.0f / 3;
constexpr float kMaxChosenFov = 130;
constexpr float kMaxFollowedFov = 179;
constexpr float kIntermissionFov = 90;
constexpr float kLeastFov = 0.01f;
constexpr int kZoomDuration = 150;
constexpr int kWarpPeriod = 2500;

/// The angle of a view that is `factor` times as wide.
float Widened(float fov, float factor) {
    // Scales the tangent of half the angle, because width on a flat picture grows with the tangent
    // and not with the angle. 90 degrees at a factor of 0.75 give about 73.7.
    return static_cast<float>(2 * B_ArcTan2(B_Tan(fov / 2 * kRadiansPerDegree) * factor, 1)) * kDegreesPerRadian;
}

float ViewportAspect() {
    // A viewport that has no area would otherwise lead to a division by zero.
    if (cg.scene.width < 1 || cg.scene.height < 1) return kClassicAspect;
    return static_cast<float>(cg.scene.width) / static_cast<float>(cg.scene.height);
}

std::optional<float> ChosenAspect() {
    switch (B_FloatToInt(CG_SysCvarValue("r_aspectRatio"))) {
        case 0: return std::nullopt;
        case 1: return 16.0f / 9;
        case 2: return 16.0f / 10;
        default: return 5.0f / 4;
    }
}

float BaseFov() { return B_ClampFloat(1, kMaxChosenFov, cg_fov.value); }

/// Also notes the angle that is sent to the server.
float HorizontalFov() {
    const auto settled = [](float fov) {
        cg.commandFov = static_cast<int>(fov);
        return fov;
    };
    if (cg.predicted.pm_type == kPlayerIntermission) return settled(kIntermissionFov);
    if ((CG_IsFollowing() || cg.demoPlayback) && cg_specFov.integer && cg.snap->player.fov != 0) {
        return settled(B_ClampFloat(1, kMaxFollowedFov, static_cast<float>(cg.snap->player.fov)));
    }
    const float zoomFov = B_ClampFloat(1, kMaxChosenFov, cg_zoomfov.value);
    const int elapsed = cg.time - cg.zoomTime;
    // A zoomTime of 0 means that no zoom has happened yet. Outside the 150 ms of a transition the
    // angle is simply one of the two end values.
    if (!cg_zoomScaling.integer || cg.zoomTime == 0 || !B_InRange(elapsed, kZoomDuration)) {
        return settled(cg.zoomed ? zoomFov : BaseFov());
    }
    const float progress = static_cast<float>(elapsed) / kZoomDuration;
    // With 90 unzoomed and 30 zoomed, 30 ms are a progress of 0.2: zooming in shows 78 degrees,
    // zooming out 42.
    return Lerp(BaseFov(), settled(zoomFov), cg.zoomed ? progress : 1 - progress);
}

float ZoomSensitivity() {
    constexpr float kMaxZoomSensitivity = 10;
    constexpr float kReferenceFovY = 75;
    if (!cg.zoomed) return 1;
    // A setting of 0 or less scales by the vertical angle against a fixed 75 degrees. A positive
    // one scales against the player's own unzoomed angle, so a setting of 1 halves the sensitivity
    // when the vertical angle is halved.
    if (cg_zoomSensitivity.value <= 0) return cg.scene.fovY / kReferenceFovY;
    const float baseFovY = Widened(BaseFov(), 1 / kClassicAspect);
    return std::min(cg_zoomSensitivity.value, kMaxZoomSensitivity) * cg.scene.fovY / baseFovY;
}

void SetZoom(bool zoomed) {
    cg.zoomed = zoomed;
    cg.zoomTime = cg.time;
}

bool IsDeadOrFrozen() { return cg.predicted.pm_type == kPlayerDead || cg.predicted.pm_type == kPlayerFrozen; }

}  // namespace

float CG_FovForChosenAspect(float fov) {
    return Widened(fov, ChosenAspect().value_or(kClassicAspect) / kClassicAspect);
}

bool CG_ComputeFieldOfView() {
    float fovX = HorizontalFov();
    float fovY = Widened(fovX, 1 / kClassicAspect);
    // Keeps the height and widens the picture to fit: 90 degrees become about 106.3 in a 16:9
    // viewport.
    if (cg_fovAdjust.integer) fovX = Widened(fovY, ViewportAspect());

    const bool inLiquid = CG_ContentsWithEntities(cg.scene.viewOrigin, kEntityNone) & kMaskLiquid;
    if (inLiquid && cg_waterWarp.integer) {
        // One full wave in 2500 ms: at 625 ms the view is a degree wider and a degree lower.
        const float warp = B_Sin(cg.time % kWarpPeriod * 2 * kPiDouble / kWarpPeriod);
        fovX += warp;
        fovY -= warp;
    }
    cg.scene.fovX = B_ClampFloat(kLeastFov, 180 - kLeastFov, fovX);
    cg.scene.fovY = B_ClampFloat(kLeastFov, 180 - kLeastFov, fovY);
    if (const std::optional<float> aspect = ChosenAspect(); aspect && !cg_fovAdjust.integer) {
        cg.scene.fovX = Widened(cg.scene.fovY, *aspect);
    }
    // Reads cg.scene.fovY, so it has to follow the lines that set it.
    cg.zoomSensitivity = ZoomSensitivity();
    return inLiquid;
}

void CG_ZoomDown() {
    // Without the toggle, a press while already zoomed does nothing, so a repeated press cannot
    // restart the transition.
    if (!IsDeadOrFrozen() && (!cg.zoomed || cg_zoomToggle.integer)) SetZoom(!cg.zoomed);
}

void CG_ZoomUp() {
    if (cg.zoomed && !cg_zoomToggle.integer) SetZoom(false);
}

void CG_CheckZoomOnDeath() {
    // Sets the flag directly and leaves cg.zoomTime alone, so no new transition is started.
    if (cg.predicted.pm_type == kPlayerIntermission || (IsDeadOrFrozen() && cg_zoomOutOnDeath.integer))
        cg.zoomed = false;
}
