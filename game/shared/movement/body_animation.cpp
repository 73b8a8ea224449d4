/*
 * Picks the legs and torso animations for a movement step and raises the events for steps,
 * splashes, strokes and taunts. Continuing an animation does nothing while it already plays or
 * while a timer protects another one; starting or forcing one sets it regardless. PM_LegsAndSteps
 * chooses the legs from ground contact, liquid and keys, and sends moving players through Stride,
 * which advances the bob cycle that times the footfalls.
 */
#include "abi/game/weapons.h"
#include "game/shared/movement/move_step.h"

namespace {

struct Gesture {
    Button button;
    PlayerAnimation animation;
    int msec;
};

constexpr int kTauntMsec = 2294;
constexpr int kOrderMsec = 600;

/// In order of precedence.
constexpr Gesture kGestures[] = {
    {kButtonGesture, kTorsoGesture, kTauntMsec},     {kButtonGetFlag, kTorsoGetFlag, kOrderMsec},
    {kButtonGuardBase, kTorsoGuardBase, kOrderMsec}, {kButtonPatrol, kTorsoPatrol, kOrderMsec},
    {kButtonFollowMe, kTorsoFollowMe, kOrderMsec},   {kButtonAffirmative, kTorsoAffirmative, kOrderMsec},
    {kButtonNegative, kTorsoNegative, kOrderMsec},
};

struct Gait {
    float bobRate;  ///< Units of `bobCycle` for each ms.
    PlayerAnimation forward;
    PlayerAnimation backward;
    // Concerns footsteps on dry ground only; splashes and strokes sound at any gait.
    bool audible;
};

constexpr Gait kCrouchGait = {0.5f, kLegsCrouchWalk, kLegsCrouchWalkBack, false};
// Before rounding, 0.4 units for each ms take the cycle of 256 round in 640 ms, with a footfall
// every 320 ms.
constexpr Gait kRunGait = {0.4f, kLegsRun, kLegsRunBack, true};
constexpr Gait kSlowRunGait = {0.35f, kLegsWalk, kLegsWalkBack, false};
constexpr Gait kWalkGait = {0.3f, kLegsWalk, kLegsWalkBack, false};

constexpr float kLeastRunSpeed = 32;
constexpr float kStandingSpeed = 5;

constexpr int kBobCycleMask = 255;
/// A foot comes down a quarter and three quarters of the way through the cycle.
constexpr int kBobQuarter = 64;
constexpr int kBobHalf = 128;

// Compares by order, so a type numbered from kPlayerDead up keeps the animation it has.
bool CanAnimate(const MoveStep& step) { return step.ps.pm_type < kPlayerDead; }

const Gait& GaitOf(const MoveStep& step) {
    if (step.Has(kMoveCrouched)) return kCrouchGait;
    if (step.Pressed(kButtonWalk)) return kWalkGait;
    const Vec3 speed = Abs(step.ps.velocity);
    // Each axis is tested alone: 30 along both is a speed of about 42 and still gives the slow
    // gait.
    return speed.x >= kLeastRunSpeed || speed.y >= kLeastRunSpeed ? kRunGait : kSlowRunGait;
}

void Stride(MoveStep& step) {
    const Gait& gait = GaitOf(step);
    PM_ContinueLegs(step, step.Has(kMoveRunningBackward) ? gait.backward : gait.forward);

    const int32_t before = step.ps.bobCycle;
    const int32_t after =
        B_FloatToInt(static_cast<float>(before) + static_cast<float>(step.frameMsec) * gait.bobRate) & kBobCycleMask;
    step.ps.bobCycle = after;
    // Adding a quarter moves the footfalls, at 64 and 192, to where the bit of 128 changes. From
    // 60 to 66 the sums are 124 and 130, which differ in that bit, so a foot lands; from 66 to 70
    // they do not.
    if (!((B_WrappingAdd(before, kBobQuarter) ^ (after + kBobQuarter)) & kBobHalf)) return;

    switch (step.move.liquidLevel) {
        case kLiquidDry:
            if (gait.audible && !step.IsScout()) step.PushEvent(PM_StepSound(step));
            break;
        case kLiquidFeet: step.PushEvent(EV_FOOTSPLASH); break;
        case kLiquidWaist: step.PushEvent(EV_SWIM); break;
    }
}

}  // namespace

void PM_StartTorso(MoveStep& step, PlayerAnimation animation) {
    if (CanAnimate(step)) step.ps.torsoAnim = StartedAnimation(step.ps.torsoAnim, animation);
}

void PM_ContinueTorso(MoveStep& step, PlayerAnimation animation) {
    // The timer lets a gesture play out before the torso returns to another pose.
    if (AnimationNumber(step.ps.torsoAnim) != animation && step.ps.torsoTimer <= 0) PM_StartTorso(step, animation);
}

void PM_ContinueLegs(MoveStep& step, PlayerAnimation animation) {
    if (AnimationNumber(step.ps.legsAnim) != animation && step.ps.legsTimer <= 0) PM_ForceLegs(step, animation);
}

void PM_ForceLegs(MoveStep& step, PlayerAnimation animation) {
    if (!CanAnimate(step)) return;
    // With the timer cleared, the next PM_ContinueLegs may replace this animation. A caller that
    // wants to protect it has to set the timer after this call.
    step.ps.legsTimer = 0;
    step.ps.legsAnim = StartedAnimation(step.ps.legsAnim, animation);
}

void PM_ForceJumpLegs(MoveStep& step) {
    const bool backward = step.cmd.forwardmove < 0;
    PM_ForceLegs(step, backward ? kLegsJumpBack : kLegsJump);
    step.SetFlag(kMoveJumpedBackward, backward);
}

PlayerAnimation PM_StandingTorso(int weapon) {
    return weapon == kWeaponGauntlet || weapon == kWeaponHands ? kTorsoStandGauntlet : kTorsoStand;
}

void PM_Gestures(MoveStep& step) {
    // Without this test a button held down would restart its gesture at each step.
    if (step.ps.torsoTimer != 0) return;
    for (const Gesture& gesture : kGestures) {
        if (!step.Pressed(gesture.button)) continue;
        PM_StartTorso(step, gesture.animation);
        step.ps.torsoTimer = gesture.msec;
        if (gesture.button == kButtonGesture) step.PushEvent(EV_TAUNT);
        return;
    }
}

void PM_LegsAndSteps(MoveStep& step) {
    step.move.horizontalSpeed = Length(Horizontal(step.ps.velocity));
    if (step.ps.groundEntityNum == kEntityNone) {
        if (step.HasPowerup(kPowerupInvulnerability)) PM_ContinueLegs(step, kLegsCrouchIdle);
        // Checked second, so that swimming wins when both apply. In the air with neither, the legs
        // keep their animation, such as a jump.
        if (step.move.liquidLevel >= kLiquidWaist) PM_ContinueLegs(step, kLegsSwim);
    } else if (step.cmd.forwardmove != 0 || step.cmd.rightmove != 0 || step.IsCrouchSliding()) {
        Stride(step);
    } else if (step.move.horizontalSpeed < kStandingSpeed) {
        // Standing still resets the cycle, so the next stride starts from its beginning. A player
        // who slides on without keys at 5 or faster keeps both cycle and legs as they are.
        step.ps.bobCycle = 0;
        PM_ContinueLegs(step, step.Has(kMoveCrouched) ? kLegsCrouchIdle : kLegsIdle);
    }
}

EntityEvent PM_StepSound(const MoveStep& step) {
    const int surface = step.groundTrace.surfaceFlags;
    // Silence is settled first; after it metal goes before snow and snow before wood when a
    // surface has several flags.
    if (step.move.footstepsOff || (surface & kSurfaceNoSteps)) return EV_NONE;
    if (surface & kSurfaceMetalSteps) return EV_FOOTSTEP_METAL;
    if (surface & kSurfaceSnowSteps) return EV_FOOTSTEP_SNOW;
    return surface & kSurfaceWoodSteps ? EV_FOOTSTEP_WOOD : EV_FOOTSTEP;
}
