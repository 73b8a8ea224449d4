/*
 * Answers questions about a player's surroundings, such as floor, liquid and ladder, and reckons
 * the speeds and the run-up of jumps. The answers come from point lookups and traces, measured
 * against the limits in AAS_Physics, which must have been read beforehand. The predictor relies on
 * the floor, liquid and box tests, while AAS_JumpRunStart runs the predictor itself, so a change
 * to those tests also moves the start of a run-up.
 */
#include "engine/botlib/physics/queries.h"

#include "abi/world/contents.h"
#include "base/math/angles.h"
#include "engine/botlib/physics/prediction.h"
#include "engine/botlib/physics/settings.h"
#include "engine/botlib/world/host_collision.h"
#include "engine/botlib/world/sampling.h"
#include "engine/botlib/world/world.h"

namespace {

constexpr float kLiquidProbeDepth = 2;
constexpr float kFloorProbeDepth = 10;
constexpr float kSettleDepth = 100;
constexpr int kSettleSkipEntity = 0;

/// A climber is pressed against the wall, so its origin may lie just inside it.
constexpr Vec3 kLadderNudges[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}};
constexpr float kLadderReach = 3;
constexpr float kLadderEdgeEpsilon = 0.1f;

/// A line that moves less along an axis runs parallel to that side of a box.
constexpr float kLeastApproach = 0.001f;

// A shot at one's own feet.
constexpr Vec3 kLookingDown = {90, 0, 0};
constexpr float kMuzzleOffset = 8;
constexpr float kShotRange = 500;
constexpr int kShooterEntity = 1;
constexpr float kBodyCenterHeight = 4;
constexpr float kSplashLossPerUnit = 0.5f;
constexpr float kOwnSplashShare = 0.5f;
constexpr float kKnockback = 1600;
constexpr float kPlayerMass = 200;
constexpr float kRocketSplashDamage = 120;

constexpr float kRunUpSpeed = 400;
constexpr int kRunUpFrames = 2;

// Tries the origin itself first and then four diagonal neighbours; the first one inside an area
// decides, and 0 means that none was.
int AreaOfClimber(Vec3 origin) {
    for (const Vec3 nudge : kLadderNudges) {
        if (const int area = AAS_PointAreaNum(origin + nudge)) return area;
    }
    return 0;
}

}  // namespace

// A trace may have no plane, so the pointer is tested before its normal is read. A trace that
// began in solid says nothing about a floor and is refused.
bool AAS_HitFloor(const AasTrace& trace) {
    const AasPlane* const plane = AAS_PlaneRecord(trace.stopPlane);
    return plane && !trace.startsInSolid && trace.fraction < 1 && plane->normal.z >= AAS_Physics().maxSteepness;
}

int AAS_InLiquid(const Vec3& origin) {
    return (AAS_ContentsAtPoint(origin - kVecUp * kLiquidProbeDepth) & kMaskLiquid) != 0;
}

// Any floor that stops the player's box within 10 units counts, so a player slightly above the
// ground still stands.
bool AAS_StandsOnFloor(Vec3 origin, int presenceType, int skipEntity) {
    return AAS_HitFloor(AAS_TraceBoundingBox(origin, origin - kVecUp * kFloorProbeDepth, presenceType, skipEntity));
}

// Needs a ladder area with room to stand, and in it a ladder face whose outline holds the origin.
// The distance to the face is taken without its sign, because the origin may lie a little behind
// the wall's plane.
bool AAS_TouchesLadder(Vec3 origin) {
    const int area = AreaOfClimber(origin);
    if (!area || !AAS_AreaHasFlag(area, AAS_AREAFLAG_LADDER) || AAS_AreaCrouchOnly(area)) return false;
    for (const int face : aasWorld->FacesOf(area)) {
        if (aasWorld->Face(face).flags & AAS_FACE_LADDER &&
            B_AbsFloat(aasWorld->InwardPlane(face).DistanceTo(origin)) < kLadderReach &&
            AAS_FaceContainsPoint(face, origin, kLadderEdgeEpsilon)) {
            return true;
        }
    }
    return false;
}

bool AAS_SettleToFloor(Vec3& origin, const Bounds& box) {
    const BotLibTrace trace = AAS_HostTrace(origin, box, origin - kVecUp * kSettleDepth, kSettleSkipEntity, kMaskSolid);
    // When nothing is hit within the depth, the box still moves down by the whole 100 units and
    // the call succeeds.
    if (!trace.startSolid) origin = trace.endPosition;
    return !trace.startSolid;
}

// Growing the box by the player's extents reduces the player to a point. For each axis the line is
// cut with the side that it meets first, and the cut is a hit if it lies within the other two
// axes; merely grazing an edge is not. A line from x = 0 to 100 meets a side at 40 with fraction
// 0.4. Without a hit `trace` is left untouched.
bool AAS_ClipLineToGrownBox(AasTrace& trace, Vec3 start, Vec3 end, int presenceType, const Bounds& box) {
    const Bounds grown = AAS_GrownByPresence(box, AAS_PresenceBox(presenceType));
    if (!grown.Overlaps({Min(start, end), Max(start, end)})) return false;
    const Vec3 way = end - start;
    for (size_t axis = 0; axis < 3; ++axis) {
        if (B_AbsFloat(way[axis]) < kLeastApproach) continue;
        const float nearSide = way[axis] > 0 ? grown.mins[axis] : grown.maxs[axis];
        const float fraction = (nearSide - start[axis]) / way[axis];
        const Vec3 point = start + way * fraction;
        const auto isWithin = [&](size_t other) {
            return point[other] > grown.mins[other] && point[other] < grown.maxs[other];
        };
        if (isWithin((axis + 1) % 3) && isWithin((axis + 2) % 3)) {
            // Replaces the whole trace, so its other members fall back to their defaults.
            trace = {.fraction = fraction, .endPosition = point};
            return true;
        }
    }
    return false;
}

// The time in the air is the rise to the apex plus the fall from there to the end. With the
// defaults, a jump at 270 rises about 45.6 units and lasts 0.3375 + 0.3375 = 0.675 seconds on
// level ground, so 216 units is the furthest at 320.
std::optional<float> AAS_JumpHorizontalSpeed(float upSpeed, Vec3 start, Vec3 end) {
    const AasPhysics& physics = AAS_Physics();
    const float fall = physics.RiseHeight(upSpeed) + start.z - end.z;
    // The end lies above the apex, so no horizontal speed can reach it.
    if (fall < 0) return std::nullopt;
    const float time = upSpeed / physics.gravity + physics.FallTime(fall);
    // Without upward speed or a drop there is no time in the air to divide by.
    if (time == 0) return std::nullopt;
    const float speed = Length(Horizontal(end - start)) / time;
    return speed <= physics.maxVelocity ? std::optional(speed) : std::nullopt;
}

// Traces a shot straight down, works out the splash at the player and adds its upward push to a
// normal jump. With a radius damage of 120 and an impact 40 units away, (120 - 20) * 0.5 = 50
// damage remains, worth 50 * 1600 / 200 = 400 units per second before only the upward part is
// taken. If no floor is in range the damage is 0 and the plain jump speed is left.
float AAS_WeaponJumpUpSpeed(Vec3 origin, float radiusDamage) {
    const ViewVectors view = B_AnglesToVectors(kLookingDown);
    const Vec3 muzzle = origin + (view.forward + view.right) * kMuzzleOffset;
    const Vec3 impact =
        AAS_HostTrace(muzzle, kPointBox, muzzle + view.forward * kShotRange, kShooterEntity, kMaskSolid).endPosition;
    const float distance = Distance(origin + kVecUp * kBodyCenterHeight, impact);
    const float damage = std::max(0.0f, radiusDamage - distance * kSplashLossPerUnit) * kOwnSplashShare;
    return damage * kKnockback / kPlayerMass * Normalized(origin - impact).z + AAS_Physics().jumpVelocity;
}

float AAS_RocketJumpUpSpeed(Vec3 origin) { return AAS_WeaponJumpUpSpeed(origin, kRocketSplashDamage); }

// Walks a player backwards from the link's start, away from its end, and takes the point reached.
// On open level floor with the default settings the wish is capped at 320, so the first frame
// covers 32 units and the second, braked and without a command, 12.8. A stop at water or a gap
// still gives a usable point; after a harmful stop or a failed prediction the run-up begins at the
// link's start, one unit up.
Vec3 AAS_JumpRunStart(const AasReachability& link) {
    const AasMoveQuery backOff = {.origin = link.start + kVecUp,
                                  .onGround = true,
                                  .commandMove = Normalized(Horizontal(link.start - link.end)) * kRunUpSpeed,
                                  .commandFrames = 1,
                                  .maxFrames = kRunUpFrames,
                                  .stopEvents = kHarmfulStops | AAS_STOP_ENTERWATER | AAS_STOP_GAP};
    AasClientMove move;
    return PredictMovement(move, backOff) && !(move.stopEvent & kHarmfulStops) ? move.endPosition : backOff.origin;
}
