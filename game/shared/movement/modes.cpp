/*
 * Holds one function for each way of moving: on the ground, in the air, in liquid, on a ladder, as
 * a spectator, without clipping and on the hook. Most of them apply friction, turn the keys into a
 * wish, accelerate towards it and then slide through the world. They share the step's player state
 * and ground trace, so the order of these calls decides the result. Ground movement hands over to
 * air movement as soon as a jump succeeds.
 */
#include <algorithm>

#include "game/shared/movement/clipping.h"
#include "game/shared/movement/move_step.h"

namespace {

constexpr float kCrouchSpeedScale = 0.25f;
constexpr float kCrouchSlideSpeedScale = 0.75f;
constexpr float kSlipAccel = 1;
constexpr float kCrouchedSlipAccel = 1.4f;
/// The ms of sliding that each ms in the air stores.
constexpr int kCrouchSlideChargeRate = 5;

constexpr float kSwimAccel = 4;
constexpr Wish kSinking = {{0, 0, -1}, 60};
constexpr float kWaterJumpReach = 30;
constexpr float kWaterJumpWallHeight = 4;
constexpr float kWaterJumpClearance = 16;
constexpr float kWaterJumpForwardSpeed = 200;
constexpr float kWaterJumpUpSpeed = 350;
constexpr int kWaterJumpMsec = 2000;

constexpr float kLadderSpeedScale = 0.66f;
constexpr float kLadderAccel = 10;
constexpr float kSpectatorAccel = 8;

/// The pull ends this far short of the hook.
constexpr float kHookStandOff = 16;
/// It slows down over the distance of this many seconds at full speed...
constexpr float kHookBrakingTime = 0.1f;
/// ...so that there its speed is this many times the distance left.
constexpr float kHookBrakingRate = 10;
constexpr float kHookOnPlayerScale = 0.25f;
constexpr float kHookInLiquidScale = 0.75f;

void LimitSpeed(Wish& wish, float limit) { wish.speed = std::min(wish.speed, limit); }

float LiquidSpeedScale(const MoveStep& step) {
    return step.move.liquidLevel == kLiquidFeet ? step.settings.waterWadeScale : step.settings.waterSwimScale;
}

// Ground that the velocity already leaves must not be clipped against, as that would take away the
// upward speed.
bool MovesIntoGround(const MoveStep& step) {
    return step.onGroundPlane && Dot(step.ps.velocity, step.GroundNormal()) < 0;
}

void ClipAgainstGround(MoveStep& step) { step.ps.velocity = PM_ClipAgainst(step.ps.velocity, step.GroundNormal()); }

Wish WalkingWish(const MoveStep& step) {
    const auto alongGround = [&](Vec3 axis) {
        // Normalizing after the clip makes a slope tilt the axis without shortening it, so the
        // wish is not weaker on a slope.
        return Normalized(PM_ClipAgainst(Horizontal(axis), step.GroundNormal()));
    };
    Wish wish = PM_WishAlong(step, alongGround(step.view.forward), alongGround(step.view.right));
    if (step.Has(kMoveCrouched)) {
        LimitSpeed(wish, step.RunSpeed() * (step.Has(kMoveCrouchSlide) ? kCrouchSlideSpeedScale : kCrouchSpeedScale));
    }
    if (step.move.liquidLevel != kLiquidDry) {
        const float level = static_cast<float>(step.move.liquidLevel);
        const float deepest = static_cast<float>(kLiquidOverHead);
        // The cut grows with depth. With a scale of 0.5, a level two thirds of the way to
        // kLiquidOverHead limits the wish to 1 - 0.5 * 2 / 3, about 0.67 of the run speed.
        LimitSpeed(wish, step.RunSpeed() * (1 - (1 - LiquidSpeedScale(step)) * level / deepest));
    }
    return wish;
}

void Walk(MoveStep& step) {
    PM_ApplyFriction(step);
    PM_UpdateMoveDir(step);

    const bool slick = step.groundTrace.surfaceFlags & kSurfaceSlick;
    const bool slipping = slick || step.Has(kMoveKnockbackTime);
    const float slipAccel = slick && step.Has(kMoveCrouched) ? kCrouchedSlipAccel : kSlipAccel;
    // On slick ground or during knockback the weak acceleration lets the player keep most of the
    // present motion instead of steering out of it.
    PM_Accel(step, WalkingWish(step), slipping ? slipAccel : step.preset.walkAccel);

    Vec3& velocity = step.ps.velocity;
    // The slide below runs without gravity, so a slipping player gets it here. The clip that
    // follows turns the fall into motion down the slope.
    if (slipping) velocity.z -= step.Fall();
    ClipAgainstGround(step);
    // With no horizontal speed the move is skipped, so a standing player stays put.
    if (velocity.x != 0 || velocity.y != 0) PM_SlideAndStep(step, Gravity::kOff);
}

// Time in the air is stored for a slide after landing, up to the setting's limit: an 8 ms step
// adds 40 ms. Nothing is stored while the crouch key is down, and PM_TickTimers spends the store
// on the ground.
void ChargeCrouchSlide(MoveStep& step) {
    if (!step.Has(kMoveCrouchSlide) || step.cmd.upmove < 0) return;
    const int charged = B_WrappingAdd(step.ps.crouchSlideTime, step.frameMsec * kCrouchSlideChargeRate);
    step.ps.crouchSlideTime = std::min(charged, step.settings.crouchSlideTime);
}

void AccelerateWithAirControl(MoveStep& step, Wish wish) {
    const MovePreset& preset = step.preset;
    // The direction comes from PM_UpdateMoveDir, which therefore has to run before this.
    if (step.ps.movementDir == kDirLeft || step.ps.movementDir == kDirRight) {
        PM_Accel(step, {wish.direction, std::min(wish.speed, preset.strafeWishSpeed)}, preset.strafeAccel);
    } else {
        PM_Accel(step, wish, Dot(step.ps.velocity, wish.direction) < 0 ? preset.airStopAccel : preset.airAccel);
    }
    PM_SteerInAir(step, wish);
}

/// Whether a swimmer at the surface faces a bank that is low enough to hop onto.
bool FacesLowBank(const MoveStep& step) {
    // A running pm_time belongs to another timed state, which a new hop would overwrite.
    if (step.ps.pm_time != 0 || step.move.liquidLevel != kLiquidWaist) return false;
    const Vec3 ahead = step.ps.origin + Normalized(Horizontal(step.view.forward)) * kWaterJumpReach;
    const Vec3 wall = ahead + kVecUp * kWaterJumpWallHeight;
    // The point 4 units above the origin must be solid and the one 16 units higher must be empty,
    // so the top of the bank lies between them.
    return (step.ContentsAt(wall) & kContentsSolid) && step.ContentsAt(wall + kVecUp * kWaterJumpClearance) == 0;
}

void StartWaterJump(MoveStep& step) {
    step.ps.velocity = step.view.forward * kWaterJumpForwardSpeed;
    // Replaces the height that the view direction gave, so looking up or down changes only the
    // forward part of the hop.
    step.ps.velocity.z = kWaterJumpUpSpeed;
    step.SetFlag(kMoveWaterJumpTime, true);
    step.ps.pm_time = kWaterJumpMsec;
    // The first step of the hop runs at once; later ones come here through kMoveWaterJumpTime.
    PM_WaterExitMove(step);
}

Wish ClimbingWish(const MoveStep& step) {
    const usercmd& command = step.cmd;
    const float limit = step.RunSpeed() * kLadderSpeedScale;
    Vec3 direction =
        (step.view.forward * command.forwardmove + step.view.right * command.rightmove) * PM_CommandScale(step);
    // The jump and crouch keys climb at the full limit whatever the view. Normalizing then yields
    // the combined speed, which is capped again below.
    if (command.upmove != 0) direction.z = command.upmove > 0 ? limit : -limit;
    const float speed = B_VecNormalize(direction);
    return {direction, std::min(speed, limit)};
}

}  // namespace

void PM_GroundMove(MoveStep& step) {
    if (PM_FlightEngaged(step)) {
        PM_SlideAndStep(step, Gravity::kOff);
        // Thrust follows the slide, so the speed it adds moves the player from the next step on.
        PM_FlightThrust(step);
    } else if (PM_TryJump(step, false)) {
        // The jump has already cleared the ground state, so the rest of the step is an air move
        // that does not clip against the old ground.
        PM_AirborneMove(step);
    } else {
        Walk(step);
    }
}

void PM_AirborneMove(MoveStep& step) {
    ChargeCrouchSlide(step);
    PM_ApplyFriction(step);
    PM_UpdateMoveDir(step);

    const Wish wish =
        PM_WishAlong(step, Normalized(Horizontal(step.view.forward)), Normalized(Horizontal(step.view.right)));
    if (step.Has(kMoveAirControl)) {
        AccelerateWithAirControl(step, wish);
    } else {
        PM_Accel(step, wish, step.preset.airAccel);
    }
    // Ground that is too steep to stand on still leads here, and the velocity has to run along it.
    if (step.onGroundPlane) ClipAgainstGround(step);
    PM_SlideAndStep(step, Gravity::kOn);

    if (step.Has(kMoveCrouched)) {
        PM_ForceLegs(step, kLegsCrouchIdle);
    } else if (AnimationNumber(step.ps.legsAnim) == kLegsCrouchIdle) {
        PM_ForceLegs(step, kLegsIdle);
    }
    PM_FlightThrust(step);
    // A ground jump earlier in this step has set kMoveJumpHeld, which keeps the same key press
    // from also starting the air jump.
    if (step.Has(kMoveDoubleJump)) PM_TryJump(step, true);
}

void PM_SwimMove(MoveStep& step) {
    if (FacesLowBank(step)) return StartWaterJump(step);
    PM_ApplyFriction(step);

    // Without any key the swimmer slowly sinks instead of hanging in place.
    Wish wish = PM_CommandScale(step) == 0 ? kSinking : PM_FlyWish(step);
    LimitSpeed(wish, step.RunSpeed() * LiquidSpeedScale(step));
    PM_Accel(step, wish, kSwimAccel);
    if (MovesIntoGround(step)) ClipAgainstGround(step);
    PM_SlideAndStep(step, Gravity::kOff);
}

void PM_WaterExitMove(MoveStep& step) {
    PM_SlideAndStep(step, Gravity::kOn);
    step.ps.velocity.z -= step.Fall();
    // The hop lasts until the player starts to fall, or until pm_time runs out if that comes
    // first.
    if (step.ps.velocity.z < 0) step.EndTimedStates();
}

void PM_ClimbMove(MoveStep& step) {
    PM_ApplyFriction(step);
    if (step.cmd.upmove < 0) {
        // On a ladder the crouch key means climbing down, so the player is kept standing.
        step.SetFlag(kMoveCrouched, false);
        step.ps.viewheight = kStandingViewHeight;
    }
    PM_Accel(step, ClimbingWish(step), kLadderAccel);
    if (MovesIntoGround(step)) {
        const float speed = Length(step.ps.velocity);
        ClipAgainstGround(step);
        // Clipping shortens the velocity. Restoring its length lets a climber who meets the ground
        // go on along it at the same speed.
        step.ps.velocity = Normalized(step.ps.velocity) * speed;
    }
    PM_Slide(step, Gravity::kOff);
}

void PM_SpectatorMove(MoveStep& step) {
    // Spectators do not pass through MoveBody, which sets the box for the others.
    PM_SetBox(step);
    PM_ApplyFriction(step);
    PM_Accel(step, PM_FlyWish(step), kSpectatorAccel);
    PM_SlideAndStep(step, Gravity::kOff);
}

void PM_NoclipMove(MoveStep& step) {
    step.ps.viewheight = kStandingViewHeight;
    PM_NoclipFriction(step);
    PM_Accel(step, PM_FlyWish(step), step.preset.walkAccel);
    // Moves the origin without a sweep, so nothing can stop it.
    step.ps.origin += step.ps.velocity * step.frameTime;
}

void PM_HookPull(MoveStep& step) {
    const float topSpeed = step.settings.hookVelocity;
    if (topSpeed == 0) return;
    Vec3 pull = step.ps.grapplePoint - step.view.forward * kHookStandOff - step.ps.origin;
    const float distance = B_VecNormalize(pull);
    pull *= topSpeed;
    // At a top speed of 800 braking starts 80 units away, where 80 * 10 is still 800; at 40 units
    // the pull is 400.
    if (distance <= topSpeed * kHookBrakingTime) pull = pull * distance * kHookBrakingRate / topSpeed;
    if (step.move.hookOnPlayer) {
        pull *= kHookOnPlayerScale;
    } else {
        // Keeps the air move that follows from clipping the pull against the ground, so the hook
        // can lift the player off.
        step.onGroundPlane = false;
    }
    if (step.move.liquidLevel >= kLiquidWaist) pull *= kHookInLiquidScale;
    // The pull replaces the whole velocity, so earlier motion does not add to it.
    step.ps.velocity = pull;
}
