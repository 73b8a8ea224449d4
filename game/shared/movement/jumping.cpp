/*
 * Decides whether a jump may start and how fast it goes. PM_TryJump checks the key and the air
 * jump, then PM_Jump sets the speed, leaves the ground and marks the key as held.
 */
#include <algorithm>

#include "game/shared/movement/move_step.h"

namespace {

float JumpSpeed(const MoveStep& step, JumpKind kind) {
    const MovementSettings& settings = step.settings;
    const float window = settings.jumpVelocityTimeThreshold;
    const float since = step.MsecSinceJump();
    if (since <= 0 || since >= window) return settings.jumpVelocity;

    if (step.preset.chainJumpMode == ChainJumpMode::kScaled) {
        // Halfway through the window, a scale add of 0.5 gives 1.25 times the jump speed.
        return settings.jumpVelocity * (1 + settings.jumpVelocityScaleAdd * (window - since) / window);
    }
    const float fadeStart = window * settings.jumpVelocityTimeThresholdOffset;
    if (since >= fadeStart) {
        // The bonus is whole at fadeStart and shrinks evenly: with fadeStart at 300, a jump after
        // 360 ms gets 0.8 of it.
        return settings.jumpVelocity + settings.chainJumpVelocity * (1 + (fadeStart - since) / fadeStart);
    }
    return settings.jumpVelocity +
           (kind == JumpKind::kOffStep ? settings.stepJumpVelocity : settings.chainJumpVelocity);
}

}  // namespace

bool PM_JumpAllowed(MoveStep& step) {
    const bool autoHop = step.settings.autoHop && !step.Has(kMoveNoAutoHop);
    if (!autoHop && step.Has(kMoveRespawned)) return false;
    if (step.cmd.upmove < kJumpKeyThreshold || step.MsecSinceJump() < step.settings.jumpTimeDeltaMin) return false;
    if (!autoHop && step.Has(kMoveJumpHeld)) {
        step.cmd.upmove = 0;
        return false;
    }
    return true;
}

bool PM_TryJump(MoveStep& step, bool inAir) {
    if (!PM_JumpAllowed(step)) return false;
    if (inAir) {
        // Auto hop lets a held key through PM_JumpAllowed, but an air jump still needs a fresh
        // press.
        if (step.Has(kMoveJumpHeld)) {
            step.cmd.upmove = 0;
            return false;
        }
        if (step.ps.doubleJumped) return false;
        step.ps.doubleJumped = 1;
    }
    if (step.Has(kMoveCrouchSlide)) step.ps.crouchSlideTime = 0;
    PM_Jump(step, JumpKind::kOrdinary);
    return true;
}

void PM_Jump(MoveStep& step, JumpKind kind) {
    const MovementSettings& settings = step.settings;
    float speed = JumpSpeed(step, kind);
    if (settings.rampJump && kind != JumpKind::kCrouchStep) {
        // The inner maximum keeps a fall from weakening the jump; only upward speed adds to it.
        speed =
            std::min(std::max(settings.rampJumpScale * step.ps.velocity.z + speed, speed), settings.jumpVelocityMax);
    }
    step.ps.velocity.z = speed;
    // Must follow JumpSpeed, which measures from the previous jump.
    step.ps.jumpTime = step.cmd.serverTime;
    step.LeaveGround();
    step.SetFlag(kMoveJumpHeld, true);
    step.PushEvent(EV_JUMP);
    PM_ForceJumpLegs(step);
}
