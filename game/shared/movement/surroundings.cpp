/*
 * Finds out what surrounds the player: the box to collide with, the ground, a ladder ahead and the
 * depth in liquid. PM_SetBox has to come first, since the traces use its box and PM_MeasureLiquid
 * samples at its view height. The liquid level in turn softens landings, which PM_TraceGround
 * detects by comparing the ground found now with the ground entity kept in the player state.
 */
#include <optional>

#include "game/shared/movement/move_step.h"

namespace {

constexpr float kGroundProbeDepth = 0.25f;
/// A drop deeper than this looks like a jump.
constexpr float kLedgeDepth = 64;
constexpr float kKickOffSpeed = 10;
constexpr float kHardLandingSpeed = 200;
constexpr int kHardLandingMsec = 250;
constexpr int kLandingAnimationMsec = 130;
constexpr int kCrouchSlideSpeed = 400;

// The force of a landing is its speed squared, scaled.
constexpr float kLandingForceScale = 0.0001f;
// In the dry, the four limits correspond to contact speeds of about 787, 648, 265 and 100.
constexpr float kFarFallForce = 62;
constexpr float kMediumFallForce = 42;
constexpr float kShortFallForce = 7;
constexpr float kSilentLandingForce = 1;
/// By LiquidLevel, short of over the head, where a landing makes no sound at all.
constexpr float kLiquidCushion[] = {1, 0.5f, 0.25f};

// The box under invulnerability is a cube around the origin once the shield has expanded, else the
// crouched box. Either way the player counts as crouched.
void SetShieldedBox(MoveStep& step) {
    if (step.Has(kMoveShieldExpanded)) {
        step.move.boxMins = Splat(-kShieldRadius);
        step.move.boxMaxs = Splat(kShieldRadius);
    } else {
        step.move.boxMaxs.z = kCrouchedTop;
    }
    step.SetFlag(kMoveCrouched, true);
    step.ps.viewheight = kCrouchedViewHeight;
}

/// The box must be the standing one.
void CrouchOrStandUp(MoveStep& step) {
    if (step.cmd.upmove < 0) {
        step.SetFlag(kMoveCrouched, true);
        if (step.ps.crouchTime == 0) step.ps.crouchTime = step.cmd.serverTime;
    } else if (step.Has(kMoveCrouched) && !step.Sweep(step.ps.origin, step.ps.origin).allSolid) {
        // The sweep in place with the standing box has found headroom. Under a low ceiling the
        // player stays crouched after letting go of the key.
        step.SetFlag(kMoveCrouched, false);
    }
}

TraceResult SweepDown(const MoveStep& step, float depth) {
    return step.Sweep(step.ps.origin, step.ps.origin - kVecUp * depth);
}

bool HasRoomNearby(const MoveStep& step) {
    constexpr float kOffsets[] = {-1, 0, 1};
    for (float x : kOffsets) {
        for (float y : kOffsets) {
            for (float z : kOffsets) {
                const Vec3 point = step.ps.origin + Vec3{x, y, z};
                if (!step.Sweep(point, point).allSolid) return true;
            }
        }
    }
    return false;
}

// The branches run from the hardest fall down, so the first limit exceeded decides: a force of 50
// is a medium fall.
void PushLandingEvent(MoveStep& step, float force) {
    if (force > kFarFallForce) {
        step.PushEvent(EV_FALL_FAR);
    } else if (force > kMediumFallForce) {
        if (step.ps.stats[kStatHealth] > 0) step.PushEvent(EV_FALL_MEDIUM);
    } else if (force > kShortFallForce) {
        step.PushEvent(EV_FALL_SHORT);
    } else if (!step.IsScout()) {
        step.PushEvent(PM_StepSound(step));
    }
}

/// The vertical speed at the moment the player met the ground, found by solving the fall of this step for its
/// time, so that a landing does not depend on how the command was cut into steps. None when the step's motion
/// cannot have been a fall.
std::optional<float> ContactSpeed(const MoveStep& step) {
    const float speed = step.previousVelocity.z;
    const float gravity = static_cast<float>(step.ps.gravity);
    const float acceleration = -gravity / 2;
    const float rise = step.ps.origin.z - step.previousOrigin.z;
    // Solves rise = speed * t - gravity / 2 * t * t. With speed -500, gravity 800 and a rise of
    // -10, this is 250000 + 16000 = 266000, which gives a contact speed of about -516 and, in the
    // dry, a force of 26.6: a short fall.
    const float discriminant = Square(speed) - 4 * acceleration * -rise;
    if (discriminant < 0) return std::nullopt;
    // Dividing by the negative acceleration makes this the later root, on the way down.
    const float contactTime = (-speed - B_Sqrt(discriminant)) / (2 * acceleration);
    return speed + contactTime * -gravity;
}

void PM_Land(MoveStep& step) {
    playerState& player = step.ps;
    PM_ForceLegs(step, step.Has(kMoveJumpedBackward) ? kLegsLandBack : kLegsLand);
    player.legsTimer = kLandingAnimationMsec;

    const std::optional<float> contactSpeed = ContactSpeed(step);
    // Returning over the head also keeps the index into kLiquidCushion within its three entries.
    if (!contactSpeed || step.move.liquidLevel == kLiquidOverHead) return;
    const float force = Square(*contactSpeed) * kLandingForceScale * kLiquidCushion[step.move.liquidLevel];
    if (force < kSilentLandingForce) return;

    const bool soft = step.groundTrace.surfaceFlags & kSurfaceNoDamage;
    if (!soft && player.stats[kStatHealth] > kGibHealth) PushLandingEvent(step, force);
    player.bobCycle = 0;
    if (step.Has(kMoveDoubleJump)) player.doubleJumped = 0;
}

void StandOnGround(MoveStep& step) {
    step.onGroundPlane = step.walking = true;
    if (step.Has(kMoveWaterJumpTime)) step.EndTimedStates(kMoveWaterJumpTime | kMoveLandingTime);
    // No ground entity until now means that the player was in the air. The number is updated after
    // this test, so that a landing is handled once and not at each step on the ground.
    if (step.ps.groundEntityNum == kEntityNone) {
        PM_Debug(step, "Land");
        PM_Land(step);
        // Takes the velocity from before the move, as the ground may already have clipped the
        // current one.
        if (step.previousVelocity.z < -kHardLandingSpeed) {
            step.SetFlag(kMoveLandingTime, true);
            step.ps.pm_time = kHardLandingMsec;
        }
    }
    step.ps.groundEntityNum = step.groundTrace.entityNum;
    PM_NoteTouch(step, step.groundTrace.entityNum);
}

}  // namespace

void PM_SetBox(MoveStep& step) {
    playerState& player = step.ps;
    step.move.boxMins = kPlayerMins;
    step.move.boxMaxs = kPlayerMaxs;
    if (step.HasPowerup(kPowerupInvulnerability)) return SetShieldedBox(step);
    step.SetFlag(kMoveShieldExpanded, false);

    if (player.pm_type == kPlayerDead) {
        step.move.boxMaxs.z = kCorpseTop;
        player.viewheight = kDeadViewHeight;
        return;
    }
    // Must run before the top of the box is lowered, since it tests for headroom with the standing
    // box.
    CrouchOrStandUp(step);
    if (!step.Has(kMoveCrouched)) {
        player.viewheight = kStandingViewHeight;
        return;
    }
    step.move.boxMaxs.z = kCrouchedTop;
    player.viewheight = kCrouchedViewHeight;
    if (step.Has(kMoveCrouchSlide) && player.crouchSlideTime == 0 && player.speed < kCrouchSlideSpeed) {
        player.speed = kCrouchSlideSpeed;
    }
}

void PM_TraceGround(MoveStep& step) {
    step.groundTrace = SweepDown(step, kGroundProbeDepth);
    if (step.groundTrace.allSolid) {
        PM_Debug(step, "allsolid");
        if (!HasRoomNearby(step)) return step.LeaveGround();
    }

    const Vec3 velocity = step.ps.velocity;
    if (step.groundTrace.fraction == 1) {
        if (step.ps.groundEntityNum != kEntityNone) {
            PM_Debug(step, "lift");
            // Leaving the ground over a drop of more than 64 units shows the jump animation; a
            // stair does not.
            if (SweepDown(step, kLedgeDepth).fraction == 1) PM_ForceJumpLegs(step);
        }
        step.LeaveGround();
    } else if (velocity.z > 0 && Dot(velocity, step.GroundNormal()) > kKickOffSpeed) {
        // On a flat floor the normal points straight up, so a rise faster than 10 leaves the
        // ground even though the probe still reaches it.
        PM_Debug(step, "kickoff");
        PM_ForceJumpLegs(step);
        step.LeaveGround();
    } else if (step.GroundNormal().z < kMinWalkNormal) {
        PM_Debug(step, "steep");
        step.LeaveGround();
        // Too steep to walk on, yet still a surface that slides must follow, so this is set after
        // LeaveGround.
        step.onGroundPlane = true;
    } else {
        StandOnGround(step);
    }
}

void PM_FindLadder(MoveStep& step) {
    const PlayerMove& move = step.move;
    const Vec3 ahead = step.ps.origin + Normalized(Horizontal(step.view.forward));
    const TraceResult wall =
        move.traceFn(step.ps.origin, move.boxMins, move.boxMaxs, ahead, step.ps.clientNum, kMaskPlayerSolid);
    step.onLadder = wall.fraction < 1 && (wall.surfaceFlags & kSurfaceLadder);
}

void PM_MeasureLiquid(MoveStep& step) {
    PlayerMove& move = step.move;
    move.liquidContents = 0;
    move.liquidLevel = kLiquidDry;
    // Samples just above the feet, at the origin and at the eyes. Each wet sample raises the
    // level, and the first dry one ends the count; the lowest decides which liquid it is.
    for (float height : {kPlayerMins.z + 1, 0.0f, static_cast<float>(step.ps.viewheight)}) {
        const int contents = step.ContentsAt(step.ps.origin + kVecUp * height);
        if (!(contents & kMaskLiquid)) return;
        if (move.liquidLevel++ == kLiquidDry) move.liquidContents = contents;
    }
}

// Going from dry to over the head in one step gives a living player both EV_WATER_TOUCH and
// EV_WATER_UNDER.
void PM_LiquidEvents(MoveStep& step, int previousLevel) {
    const int level = step.move.liquidLevel;
    if (level == previousLevel) return;
    if (previousLevel == kLiquidDry) step.PushEvent(EV_WATER_TOUCH);
    if (level == kLiquidDry) step.PushEvent(EV_WATER_LEAVE);

    if (step.ps.pm_type == kPlayerDead) return;
    if (level == kLiquidOverHead) step.PushEvent(EV_WATER_UNDER);
    if (previousLevel == kLiquidOverHead && !step.HasPowerup(kPowerupBattleSuit)) step.PushEvent(EV_WATER_CLEAR);
}
