/*
 * Changes a player's velocity over one movement step. The command's keys become a wished direction
 * and speed, which acceleration approaches without overshooting, while friction adds up its losses
 * and takes them off in one go. Air steering turns the horizontal heading and keeps its speed.
 * Friction, the bunny-hop push and air steering all read the direction that PM_UpdateMoveDir
 * stores, so their results depend on whether it has already run in the step.
 */
#include <algorithm>

#include "game/shared/movement/move_step.h"

namespace {

/// Friction acts as if the player were at least this fast, so that a slow one stops.
constexpr float kStopSpeed = 100;
constexpr float kSpectatorFriction = 5;
constexpr float kNoclipFriction = 10;
constexpr float kLadderFriction = 6;
/// The share of friction left to a frozen or hooked player.
constexpr float kDraggedFrictionScale = 0.25f;
/// Per step, not per second.
constexpr float kBunnyHopPush = 0.55f;
constexpr float kAirControlScale = 32;

/// Running straight ahead gains a little beyond the run speed, fading to nothing at twice that.
float BunnyHopPush(const MoveStep& step) {
    if (!step.settings.bunnyHop || step.ps.movementDir != kDirForward) return 0;
    const float speed = Length(Horizontal(step.ps.velocity));
    const float runSpeed = step.RunSpeed();
    if (speed > 2 * runSpeed) return 0;
    // With a run speed of 320 the push is 0.55 up to 320, 0.275 at 480 and 0 at 640. The test
    // above keeps it from turning negative beyond that.
    return speed <= runSpeed ? kBunnyHopPush : kBunnyHopPush * (2 * runSpeed - speed) / runSpeed;
}

// Knockback time suspends ground friction, so that a push carries the player along.
bool HasGrip(const MoveStep& step) {
    return step.walking && step.move.liquidLevel <= kLiquidFeet && !(step.groundTrace.surfaceFlags & kSurfaceSlick) &&
           !step.Has(kMoveKnockbackTime);
}

float GroundFriction(const MoveStep& step) {
    if (step.IsCrouchSliding()) return step.settings.crouchSlideFriction;
    const int32_t keys = step.ps.movementDir;
    const bool diagonalKeys =
        keys == kDirForwardLeft || keys == kDirBackLeft || keys == kDirBackRight || keys == kDirForwardRight;
    // The stored direction outlasts the keys that set it, so the command is checked as well.
    const bool diagonal = step.cmd.forwardmove != 0 && step.cmd.rightmove != 0 && diagonalKeys;
    return step.Has(kMoveAirControl) && diagonal ? step.preset.diagonalFriction : step.settings.walkFriction;
}

// Scales the whole vector, which keeps its direction. The speed must not be 0; both callers deal
// with speeds below 1 first. A drop larger than the speed stops the player and does not reverse
// the motion.
void LoseSpeed(Vec3& velocity, float speed, float drop) { velocity *= std::max(0.0f, speed - drop) / speed; }

constexpr int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

float PM_CommandScale(const MoveStep& step) {
    const usercmd& command = step.cmd;
    const Vec3 keys = Abs({static_cast<float>(command.forwardmove), static_cast<float>(command.rightmove),
                           static_cast<float>(command.upmove)});
    const float largest = std::max({keys.x, keys.y, keys.z});
    // Cancels the extra length of combined keys. Forward and right at full give a vector 1.41
    // times as long as forward alone, and a scale smaller by the same factor, so both wish for the
    // run speed. Without keys the length is 0 and must not be divided by.
    return largest == 0 ? 0 : step.RunSpeed() * largest / (kFullMove * Length(keys));
}

Wish PM_WishAlong(const MoveStep& step, Vec3 forward, Vec3 right, float lift) {
    Vec3 direction = forward * step.cmd.forwardmove + right * step.cmd.rightmove;
    direction.z += lift;
    const float length = B_VecNormalize(direction);
    // The scale counts the up move even when the lift is 0, so holding that key then lowers the
    // wished speed.
    return {direction, length * PM_CommandScale(step)};
}

Wish PM_FlyWish(const MoveStep& step) {
    if (PM_CommandScale(step) == 0) return {};
    return PM_WishAlong(step, step.view.forward, step.view.right, step.cmd.upmove);
}

void PM_Accel(MoveStep& step, Wish wish, float accel) {
    // Only the speed along the wish counts. A player moving at 400 who wishes for 320 at a right
    // angle still lacks the full 320.
    const float lacking = wish.speed - Dot(step.ps.velocity, wish.direction);
    const float gain = lacking > 0 ? std::min(lacking, step.frameTime * wish.speed * accel) : BunnyHopPush(step);
    step.ps.velocity += wish.direction * gain;
}

void PM_ApplyFriction(MoveStep& step) {
    Vec3& velocity = step.ps.velocity;
    const float speed = Length(step.walking ? Horizontal(velocity) : velocity);
    if (speed < 1) {
        // The vertical part stays, so that a player who is just starting to fall is not held up.
        velocity.x = velocity.y = 0;
        return;
    }

    float drop = 0;
    // At speed 20, with a friction of 6 and a step of 0.008 s, the drop is 4.8 and not 0.96, so
    // slow players stop quickly.
    if (HasGrip(step)) drop = std::max(speed, kStopSpeed) * step.frameTime * GroundFriction(step);
    if (!step.onLadder) drop += speed * step.frameTime * static_cast<float>(step.move.liquidLevel);
    if (step.ps.pm_type == kPlayerSpectator) drop += speed * step.frameTime * kSpectatorFriction;
    // This must follow the losses above, which it reduces, and precede the ladder's, which applies
    // in full.
    if (step.ps.pm_type == kPlayerFrozen || step.Has(kMoveHeldByHook)) drop *= kDraggedFrictionScale;
    if (step.onLadder) drop += speed * kLadderFriction * step.frameTime;
    LoseSpeed(velocity, speed, drop);
}

void PM_NoclipFriction(MoveStep& step) {
    Vec3& velocity = step.ps.velocity;
    const float speed = Length(velocity);
    if (speed < 1) {
        velocity = kVecZero;
    } else {
        LoseSpeed(velocity, speed, std::max(speed, kStopSpeed) * step.frameTime * kNoclipFriction);
    }
}

void PM_SteerInAir(MoveStep& step, Wish wish) {
    const int keys = step.ps.movementDir;
    if ((keys != kDirForward && keys != kDirBack) || wish.speed == 0) return;

    Vec3& velocity = step.ps.velocity;
    Vec3 heading = Horizontal(velocity);
    const float speed = B_VecNormalize(heading);
    const float alignment = Dot(heading, wish.direction);
    if (alignment > 0) {
        // The square makes steering strongest along the present heading and fades it out towards a
        // right angle.
        const float turn = step.preset.airControl * Square(alignment) * step.frameTime * kAirControlScale;
        heading = Normalized(heading * speed + wish.direction * turn);
    }
    // The heading has length 1 again, so multiplying by the old speed turns the player without a
    // gain or loss.
    velocity = {heading.x * speed, heading.y * speed, velocity.z};
}

void PM_UpdateMoveDir(MoveStep& step) {
    // By the signs of the forward move and of the right move.
    constexpr MoveDirection kDirections[3][3] = {{kDirBackLeft, kDirBack, kDirBackRight},
                                                 {kDirLeft, kDirForward, kDirRight},
                                                 {kDirForwardLeft, kDirForward, kDirForwardRight}};
    int32_t& direction = step.ps.movementDir;
    if (step.cmd.forwardmove != 0 || step.cmd.rightmove != 0) {
        // Forward with left has the signs 1 and -1 and picks row 2, column 0. The middle entry is
        // not reached, since one of the moves is not 0.
        direction = kDirections[Sign(step.cmd.forwardmove) + 1][Sign(step.cmd.rightmove) + 1];
    } else if (direction == kDirLeft) {
        // Legs that stop while turned fully sideways look twisted.
        direction = kDirForwardLeft;
    } else if (direction == kDirRight) {
        direction = kDirForwardRight;
    }
}
