/*
 * Moves the camera from the player's origin to a place outside the body and turns it back towards
 * what the player looks at. CG_ApplyThirdPersonView first fixes a focus point far ahead of the
 * eyes, then lets PlaceCamera choose a spot that walls allow, and last derives the pitch from that
 * spot to the focus. The focus has to be taken before the angles and the origin change. Free orbit
 * takes a separate, simpler path that ends early.
 */
#include "game/client/view/third_person.h"

#include <algorithm>

#include "abi/world/contents.h"
#include "base/math/angles.h"
#include "base/math/trig.h"
#include "game/client/module/engine_calls.h"
#include "game/client/prediction/collision.h"
#include "game/client/settings/cvars.h"
#include "game/client/state/state.h"
#include "game/client/view/field_of_view.h"
#include "game/client/view/first_person.h"

namespace {

constexpr int kFreeOrbitMode = 2;
constexpr float kPitchOfPlayer = -1;
constexpr float kFocusDistance = 512;
constexpr float kMaxDeadFocusPitch = 45;
constexpr float kCameraLift = 8;
constexpr float kCameraHalfSize = 4;
/// A camera that a wall pushes all the way in rises by this much, to look over the player's head.
constexpr float kBlockedLift = 32;
constexpr int kLandingDuration = 100;

bool IsDead() { return cg.predicted.stats[kStatHealth] <= 0; }

void ApplyFreeOrbit() {
    cg.scene.viewOrigin.z += static_cast<float>(cg.predicted.viewheight);
    cg.viewAngles[kYaw] += cg_thirdPersonAngle.value;
    if (cg_thirdPersonPitch.value != kPitchOfPlayer) cg.viewAngles[kPitch] = cg_thirdPersonPitch.value;
    // Backs away along the angles just changed, without a trace, so walls do not stop the orbiting
    // camera.
    cg.scene.viewOrigin -= B_AnglesToForward(cg.viewAngles) * cg_thirdPersonRange.value;
}

/// Stops the camera at the first wall on its way out from `from`, and moves it by `retreat` if there is one.
Vec3 KeepOutOfWalls(Vec3 from, Vec3 camera, float halfSize, Vec3 retreat) {
    const auto sweep = [&](Vec3 to) {
        return CG_TraceWorldAndEntities(from, Splat(-halfSize), Splat(halfSize), to, cg.predicted.clientNum,
                                        kMaskSolid);
    };
    const TraceResult blocked = sweep(camera);
    // A fraction of 1 means that the way was clear.
    if (blocked.fraction == 1) return camera;
    // The corrected place may itself lie in a wall, so it is swept from the start again. Blocked
    // halfway, the camera rises by 16 units; blocked at once, by the full 32.
    return sweep(blocked.endPos + retreat + kVecUp * ((1 - blocked.fraction) * kBlockedLift)).endPos;
}

/// Keeps the whole near plane out of the walls, not just the eye.
Vec3 KeepNearPlaneOutOfWalls(Vec3 camera, Vec3 forward) {
    const float nearDistance = CG_SysCvarValue("r_znear");
    // Half the near plane's width. At a horizontal angle of 90 degrees and a near distance of 4 it
    // is also 4, which makes the reach from the eye to the plane's side about 5.7.
    const float halfWidth = B_Tan(CG_FovForChosenAspect(cg_fov.value) / 2 * kRadiansPerDegree) * nearDistance;
    const float reach = B_Sqrt(Square(halfWidth) + Square(nearDistance));
    // The sweep starts a full range ahead of the camera; when the camera was pulled straight back,
    // that is the point just above the eyes.
    return KeepOutOfWalls(camera + forward * cg_thirdPersonRange.value, camera, reach, forward * nearDistance);
}

Vec3 PlaceCamera(Vec3 eyes) {
    const ViewVectors view = B_AnglesToVectors(cg.viewAngles);
    Vec3 camera = eyes + kVecUp * kCameraLift;
    if (cg_thirdPerson.integer || cg_cameraSmartMode.integer || IsDead()) {
        // Angle 0 puts the camera straight behind the player, 90 to the player's left.
        const SineCosine turn = B_SinCos(cg_thirdPersonAngle.value * kRadiansPerDegree);
        camera -= (view.forward * turn.cosine + view.right * turn.sine) * cg_thirdPersonRange.value;
    }
    if (com_cameraMode.integer) return camera;
    const bool smart =
        (cg_thirdPerson.integer && cg_cameraThirdPersonSmartMode.integer) || cg_cameraSmartMode.integer || IsDead();
    return smart ? KeepNearPlaneOutOfWalls(camera, view.forward)
                 : KeepOutOfWalls(eyes, camera, kCameraHalfSize, kVecZero);
}

}  // namespace

void CG_ApplyThirdPersonView() {
    if (cg_thirdPerson.integer == kFreeOrbitMode) return ApplyFreeOrbit();
    Vec3& origin = cg.scene.viewOrigin;
    origin.z -= CG_JoltLeft(cg.duck, kDuckDuration);
    // Spectators keep their own origin and angles; only the duck's jolt has been taken off.
    if (cg.predicted.persistant[kPersistTeam] == kTeamSpectator) return;
    origin.z += static_cast<float>(cg.predicted.viewheight) - CG_JoltLeft(cg.landing, kLandingDuration);

    Vec3 focusAngles = cg.viewAngles;
    // Positive pitch looks down, so this keeps a dead player's focus from dropping more than 45
    // degrees.
    if (IsDead()) focusAngles[kPitch] = std::min(focusAngles[kPitch], kMaxDeadFocusPitch);
    const Vec3 focus = origin + B_AnglesToForward(focusAngles) * kFocusDistance;

    // Halving makes the camera swing less than the aim: looking 40 degrees down puts it back along
    // a line of 20. The real pitch is set again below, from the focus.
    cg.viewAngles[kPitch] /= 2;
    origin = PlaceCamera(origin);
    const Vec3 toFocus = focus - origin;
    // The floor of 1 keeps the angle defined when the focus is straight above or below. A focus
    // 512 ahead and 512 down gives an elevation of -45 and so a pitch of 45.
    const double elevation = B_ArcTan2(toFocus.z, std::max(Length(Horizontal(toFocus)), 1.0f));
    cg.viewAngles[kPitch] = -static_cast<float>(elevation) * kDegreesPerRadian;
    // Turns the view back by the angle through which PlaceCamera swung the camera; it must wait
    // until the old yaw has been used there.
    cg.viewAngles[kYaw] -= cg_thirdPersonAngle.value;
}
