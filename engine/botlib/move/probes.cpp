/*
 * Probes the space around a bot with short traces, for the code that decides how to move. Most of
 * it just reports: blocking entities go into the move result, gaps come back as distances, and
 * falls as a steering. BotMove_CheckBarrierJump also acts, sending the jump and setting a flag
 * that BotMove_InDirection reads in later thinks. Step and barrier heights are looked up at each
 * use, so results follow the game's settings.
 */
#include "engine/botlib/move/probes.h"

#include <algorithm>

#include "abi/game/limits.h"
#include "abi/world/contents.h"
#include "engine/botlib/move/actions.h"
#include "engine/botlib/move/locate.h"
#include "engine/botlib/move/move_variables.h"
#include "engine/botlib/world/host_collision.h"
#include "engine/botlib/world/sampling.h"

namespace {

constexpr float kBlockedReach = 3;
/// A direction steeper than this is a climb or a dive, where steps and low ceilings count too.
constexpr float kSteepDirection = 0.7f;
constexpr float kIgnoredHeadroom = 10;

constexpr float kGapFloorDepth = 60;
constexpr float kGapSampleSpacing = 8;
constexpr float kGapSearchLength = 100;
constexpr float kGapProbeHeight = 24;
constexpr float kGapProbeLength = 48;
constexpr float kGapDepthBeyondStep = 8;
constexpr float kGapWaterDepth = 20;

constexpr float kFallStepTime = 0.1f;
constexpr int kMaxFallSteps = 50;
constexpr float kAirControlGain = 13;
constexpr float kAirControlRange = 32;

}  // namespace

std::optional<int> BotMove_EntityHit(const BotLibTrace& trace) {
    // A trace that began in solid did not run into anything on its way, so it names no blocker.
    if (trace.startSolid || trace.fraction >= 1) return std::nullopt;
    if (trace.entity == kEntityWorld || trace.entity == kEntityNone) return std::nullopt;
    return trace.entity;
}

void BotMove_CheckBlocked(const BotMoveState& state, Vec3 direction, bool checkBottom, BotMoveResult& result) {
    Bounds box = AAS_PresenceBox(state.presenceType);
    // For a mostly level move the box loses a step height at the bottom and 10 units at the top,
    // so that what the bot can step over or duck past does not block it.
    if (B_AbsFloat(direction.z) < kSteepDirection) {
        box.mins.z += kStepHeight.Value();
        box.maxs.z -= kIgnoredHeadroom;
    }
    const Vec3 ahead = state.origin + direction * kBlockedReach;
    std::optional<int> blocker =
        BotMove_EntityHit(AAS_HostTrace(state.origin, box, ahead, state.entity, kMaskPlayerSolid));
    // Standing on an entity matters just when nothing is ahead and the bot's area offers no links.
    if (!blocker && checkBottom && !AAS_AreaReachability(state.area)) {
        blocker = BotMove_EntityUnderfoot(state.origin, state.presenceType, state.entity);
        if (blocker) result.flags |= MOVERESULTFLAG_ONTOPOFOBSTACLE;
    }
    if (blocker) {
        result.blocked = true;
        result.blockEntity = *blocker;
    }
}

// Sweeps up, ahead and down again. With a step of 18 and a barrier of 32, a ledge 24 up stops the
// last sweep at 24, and the bot jumps; one 12 up is left to walking. A low ceiling fails the first
// sweep.
bool BotMove_CheckBarrierJump(BotMoveState& state, Vec3 direction, float speed) {
    const auto sweep = [&state](Vec3 from, Vec3 to) {
        return AAS_TraceBoundingBox(from, to, AAS_PRESENCE_NORMAL, state.entity);
    };
    const auto endsAboveStep = [&state](const AasTrace& trace) {
        return !trace.startsInSolid && trace.endPosition.z - state.origin.z >= kStepHeight.Value();
    };

    const AasTrace up = sweep(state.origin, state.origin + kVecUp * kBarrierHeight.Value());
    if (!endsAboveStep(up)) return false;
    const Vec3 level = Normalized(Horizontal(direction));
    const AasTrace over = sweep(up.endPosition, up.endPosition + level * (speed * state.thinkTime / 2));
    if (over.startsInSolid) return false;
    const AasTrace down = sweep(over.endPosition, Horizontal(over.endPosition) + kVecUp * state.origin.z);
    // A full fraction means the sweep came back to the starting height without meeting anything to
    // jump on.
    if (down.fraction >= 1 || !endsAboveStep(down)) return false;

    BotAct_Jump(state.client);
    BotAct_Move(state.client, level, speed);
    state.Set(MOVEFLAG_BARRIERJUMP);
    return true;
}

float BotMove_GapDistance(Vec3 origin, Vec3 direction, int entity) {
    const auto drop = [entity](Vec3 from, float depth) {
        return AAS_TraceBoundingBox(from, from - kVecUp * depth, AAS_PRESENCE_CROUCH, entity);
    };
    const AasTrace underfoot = drop(origin, kGapFloorDepth);
    // No floor within 60 units: the gap is already here, and 1 is the positive answer for that.
    if (underfoot.fraction >= 1) return 1;

    // With the defaults the probe is 80 long and starts 24 above the last floor, so it reaches 56
    // below it, well past the 26 that make a gap.
    const float probeLength = kGapProbeLength + kBarrierHeight.Value();
    const float gapDepth = kStepHeight.Value() + kGapDepthBeyondStep;
    float floorHeight = underfoot.endPosition.z + 1;
    for (float distance = kGapSampleSpacing; distance <= kGapSearchLength; distance += kGapSampleSpacing) {
        const Vec3 above = Horizontal(origin + direction * distance) + kVecUp * (floorHeight + kGapProbeHeight);
        const AasTrace floor = drop(above, probeLength);
        // A wall or a sharp rise hides the floor here; the last known height stays the reference.
        if (floor.startsInSolid) continue;
        if (floor.endPosition.z < floorHeight - gapDepth) {
            return AAS_ContentsAtPoint(floor.endPosition - kVecUp * kGapWaterDepth) & kContentsWater ? 0 : distance;
        }
        // Comparing with the previous sample, not the first, lets a long slope or stairway pass as
        // floor.
        floorHeight = floor.endPosition.z;
    }
    return 0;
}

// Simulates the fall in steps of 0.1 seconds, for at most 5 seconds, and steers against the
// predicted miss.
std::optional<Steering> BotMove_AirControl(Vec3 origin, Vec3 velocity, Vec3 target) {
    const float pull = kGravity.Value() * Square(kFallStepTime);
    Vec3 step = velocity * kFallStepTime;
    for (int i = 0; i < kMaxFallSteps; ++i, origin += step) {
        step.z -= pull;
        // Goes on while the bot rises or is still above the target after this step. Past this line
        // step.z is negative, so the division below is defined.
        if (step.z >= 0 || origin.z + step.z >= target.z) continue;
        // From height 100 to a target at 94 with a step of -24, the landing lies 0.25 of the step
        // along.
        const Vec3 landing = origin + step * ((target.z - origin.z) / step.z);
        const Heading miss = Heading::Along(target - landing);
        // The speed grows with the miss up to 32 units: a miss of 10 gives 130, and 416 is the
        // most.
        return Steering{miss.direction, kAirControlGain * std::min(miss.distance, kAirControlRange)};
    }
    return std::nullopt;
}
