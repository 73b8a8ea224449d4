/*
 * Moves the player through the world for one step, bending the velocity along what it hits and
 * climbing low obstacles. PM_SlideAndStep first slides at the current height; if that was
 * hindered, it repeats the slide from a raised position with the original velocity and sets the
 * player down again. Bump does the tracing for both attempts and notes what was touched. A climb
 * can turn into a step jump, which needs a floor near the spot the player was heading for.
 */
#include "base/text/format.h"
#include "game/shared/movement/clipping.h"
#include "game/shared/movement/move_step.h"

namespace {

/// A lower step is not worth smoothing the view over.
constexpr float kLeastReportedStep = 2;
constexpr float kGrazingSpeed = 0.001f;
constexpr float kCrouchStepFloorDepth = 64;

enum class SlideEnd { kFree, kBumped, kStuck };

/// Moves for the step's time along the velocity, bending it and `endVelocity` at each plane met.
SlideEnd Bump(MoveStep& step, Vec3& endVelocity) {
    playerState& player = step.ps;
    FixedVector<Vec3, kMaxSlidePlanes> planes;
    // Listed from the start, so that a slide along a wall is not turned down into the ground.
    if (step.onGroundPlane) planes.push_back(step.GroundNormal());
    // As a plane, the direction of travel keeps the slide from ever turning back.
    planes.push_back(Normalized(player.velocity));

    float timeLeft = step.frameTime;
    for (int bump = 0; bump < kMaxSlideBumps; ++bump) {
        const TraceResult trace = step.Sweep(player.origin, player.origin + player.velocity * timeLeft);
        if (trace.allSolid) {
            player.velocity.z = 0;
            return SlideEnd::kStuck;
        }
        if (trace.fraction > 0) player.origin = trace.endPos;
        if (trace.fraction == 1) return bump == 0 ? SlideEnd::kFree : SlideEnd::kBumped;

        PM_NoteTouch(step, trace.entityNum);
        // The fraction is of the time still left: with 8 ms left and a hit at 0.25, 6 ms remain.
        timeLeft -= timeLeft * trace.fraction;
        // A plane already listed gets no second entry; a push of one unit along its normal helps
        // the slide get clear of it.
        if (!planes.full() && PM_RepeatsPlane(trace.plane.normal, planes)) {
            player.velocity += trace.plane.normal;
        } else if (!planes.push_back(trace.plane.normal) ||
                   !PM_ClipAgainstPlanes(planes, player.velocity, endVelocity)) {
            player.velocity = kVecZero;
            return SlideEnd::kStuck;
        }
    }
    return SlideEnd::kBumped;
}

bool IsFloor(const TraceResult& trace) { return trace.fraction < 1 && trace.plane.normal.z >= kMinWalkNormal; }

/// Slides again from a step higher up and comes back down. False when there is no room to rise.
bool SlideRaised(MoveStep& step, Vec3 start, Vec3 startVelocity, Gravity gravity) {
    playerState& player = step.ps;
    const TraceResult up = step.Sweep(start, start + kVecUp * step.settings.stepHeight);
    if (up.allSolid) return false;

    player.origin = up.endPos;
    player.velocity = startVelocity;
    PM_Slide(step, gravity);

    // Comes down by the height really gained, which a low ceiling can make less than stepHeight:
    // raised 10 of 22 units, the player is lowered by 10.
    const TraceResult down = step.Sweep(player.origin, player.origin - kVecUp * (up.endPos.z - start.z));
    if (!down.allSolid) player.origin = down.endPos;
    // Clips a velocity that runs into or along the surface; one that already leaves it is kept.
    if (down.fraction < 1 && Dot(player.velocity, down.plane.normal) < kGrazingSpeed) {
        player.velocity = PM_ClipAgainst(player.velocity, down.plane.normal);
    }
    return true;
}

bool PM_CrouchStepJumpAllowed(const MoveStep& step) {
    return step.settings.crouchStepJump && step.Has(kMoveCrouched) && !step.onGroundPlane && step.ps.velocity.z >= 0 &&
           step.MsecSinceJump() >= step.settings.jumpVelocityTimeThreshold;
}

bool HasFloorWellBelow(const MoveStep& step) {
    // Draws the sides in by a unit, so that a wall the player is pressed against is not taken for
    // a floor.
    constexpr Vec3 kInset = {1, 1, 0};
    const PlayerMove& move = step.move;
    const Vec3 origin = step.ps.origin;
    return move.traceFn(origin, move.boxMins + kInset, move.boxMaxs - kInset, origin - kVecUp * kCrouchStepFloorDepth,
                        step.ps.clientNum, move.contentMask)
               .fraction < 1;
}

void TryStepJump(MoveStep& step, Vec3 target) {
    if (!step.settings.stepJump || step.ps.pm_type != kPlayerNormal || step.move.liquidLevel >= kLiquidWaist) return;
    // Remembered because the two jumps ask for different things: one by key needs just the tread,
    // a crouch step also needs a floor within 64 units below.
    const bool byKey = PM_JumpAllowed(step);
    if (!byKey && !PM_CrouchStepJumpAllowed(step)) return;

    const Vec3 reach = kVecUp * step.settings.stepHeight;
    // Looks from one step above the intended spot to one step below it. Starting in solid means a
    // wall rather than a tread.
    const TraceResult tread = step.Sweep(target + reach, target - reach);
    if (tread.allSolid || tread.startSolid || !IsFloor(tread)) return;
    if (byKey) {
        PM_Jump(step, JumpKind::kOffStep);
    } else if (HasFloorWellBelow(step)) {
        PM_Jump(step, JumpKind::kCrouchStep);
    }
}

}  // namespace

bool PM_Slide(MoveStep& step, Gravity gravity) {
    Vec3& velocity = step.ps.velocity;
    Vec3 endVelocity = velocity;
    if (gravity == Gravity::kOn) {
        // The mean of the speeds before and after makes a fall independent of the length of the step.
        endVelocity.z -= step.Fall();
        // With a fall of 8 and a rise at 100, the step moves at 96 and ends at 92.
        velocity.z = (velocity.z + endVelocity.z) * 0.5f;
        if (step.onGroundPlane) velocity = PM_ClipAgainst(velocity, step.GroundNormal());
    }
    const Vec3 unhindered = endVelocity;

    const SlideEnd end = Bump(step, endVelocity);
    if (end == SlideEnd::kStuck) return true;
    if (gravity == Gravity::kOn) velocity = endVelocity;
    // While pm_time runs, collisions bend the path but leave the velocity as gravity alone made
    // it, unless the slide got stuck.
    if (step.ps.pm_time != 0) velocity = unhindered;
    return end != SlideEnd::kFree;
}

void PM_SlideAndStep(MoveStep& step, Gravity gravity) {
    playerState& player = step.ps;
    const Vec3 start = player.origin;
    const Vec3 startVelocity = player.velocity;
    if (!PM_Slide(step, gravity)) return;

    Vec3 target = start + startVelocity * step.frameTime;
    // Without air steps, the target stops at the first obstacle, and a rising player needs a floor
    // within a step's height below it.
    if (!step.settings.airSteps) {
        target = step.Sweep(start, target).endPos;
        if (startVelocity.z > 0 && !IsFloor(step.Sweep(target, target - kVecUp * step.settings.stepHeight))) return;
    }
    if (!SlideRaised(step, start, startVelocity, gravity)) return PM_Debug(step, "bend can't step");
    // What can be reached in a straight line was a slope or a wall, not a step.
    if (step.Sweep(start, player.origin).fraction == 1) return;

    const float rise = player.origin.z - start.z;
    if (rise > kLeastReportedStep) {
        step.move.stepChange = rise;
        step.move.stepTime = step.cmd.serverTime;
    }
    if (rise > 0) {
        if (!step.onGroundPlane && startVelocity.z > 0) {
            // At the default share of 0.03, a speed of 400 becomes 388.
            player.velocity.x *= 1 - step.settings.airStepFriction;
            player.velocity.y *= 1 - step.settings.airStepFriction;
        }
        TryStepJump(step, target);
    }
    if (step.move.debugPrints) PM_Debug(step, B_FormatTemp("stepped %f", rise));
}
