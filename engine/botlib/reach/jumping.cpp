/*
 * Decides whether a player can get from one grounded area to another by running over a gap,
 * walking off a ledge or jumping, and adds the link if so. AAS_LinkJump goes from cheap tests to
 * costly ones: area flags, the gap between the areas' boxes, the nearest points of their floor
 * edges, the shape of the gap and finally a predicted flight. The edge search yields the start and
 * end points, from which ChooseLeap derives the travel type and speed that the prediction and the
 * cost then use.
 */
#include "abi/world/contents.h"
#include "engine/botlib/physics/queries.h"
#include "engine/botlib/reach/nearest_edges.h"
#include "engine/botlib/reach/rule_helpers.h"
#include "engine/botlib/reach/rules.h"
#include "engine/botlib/world/host_collision.h"

namespace {

constexpr float kLeastGap = 4;
// A gap that is no wider and no more uneven is simply run over.
constexpr float kNarrowGap = 48;
constexpr float kLevelGap = 8;
constexpr float kRunOverSpeed = 400;
// Factors on the least speed that would do.
constexpr float kWalkOffReserve = 1.2f;
constexpr float kJumpReserve = 1.05f;
constexpr float kShortestJump = 10;

constexpr float kFloorProbeDepth = 100;
constexpr float kWalkableSlope = 0.7f;
constexpr int kJumpCommandFrames = 3;
/// A flight may overshoot its area by this much.
constexpr float kOvershoot = 64;
/// Divided by the walking speed, the cost of each unit of a jump's length.
constexpr float kCostOfJumpLength = 240;

struct Leap {
    int travelType;
    float speed;
};

/// Whether the areas' boxes leave a jump any chance. This spares most pairs the search through their edges.
bool WithinJumpingRange(int from, int to) {
    const AasPhysics& physics = AAS_Physics();
    const float longestFall = AAS_MaxJumpHeight() - AAS_RiseBetween(from, to);
    if (longestFall < 0) return false;
    // The time up to the top of a jump plus the fall from there to the other floor. With a jump
    // velocity of 240, gravity 800 and a jump height of 36, a floor 64 lower gives 0.3 + 0.5 = 0.8
    // seconds, so at a top speed of 320 the gap may be 256 wide.
    const float longestFlight = physics.jumpVelocity / physics.gravity + physics.FallTime(longestFall);
    const float gap = AAS_HorizontalGap(from, to);
    return gap <= AAS_MaxJumpDistance() && gap <= std::max(kNarrowGap, physics.maxVelocity * longestFlight);
}

void ConsiderFaces(NearestPoints& nearest, const AasFace& here, const AasFace& there) {
    for (const int edge : aasWorld->EdgesOf(here)) {
        const FloorEdge takeOff = AAS_FloorEdge(here, edge);
        for (const int other : aasWorld->EdgesOf(there))
            AAS_NearestEdgePoints(takeOff, AAS_FloorEdge(there, other), nearest);
    }
}

// The first way that works is taken, and a jump is the last resort. A gap of 40 with 5 between the
// heights is run over at 400; with 20 between them it is walked off if a flight without upward
// speed gets there, and otherwise jumped.
std::optional<Leap> ChooseLeap(Vec3 start, Vec3 end, float distance) {
    if (!(distance > kLeastGap && distance < AAS_MaxJumpDistance())) return std::nullopt;
    if (distance <= kNarrowGap && B_AbsFloat(start.z - end.z) < kLevelGap)
        return Leap{AAS_TRAVEL_WALKOFFLEDGE, kRunOverSpeed};
    if (const auto speed = AAS_JumpHorizontalSpeed(0, start, end))
        return Leap{AAS_TRAVEL_WALKOFFLEDGE, *speed * kWalkOffReserve};
    const auto speed = AAS_JumpHorizontalSpeed(AAS_Physics().jumpVelocity, start, end);
    if (!speed || Length(Horizontal(end - start)) < kShortestJump) return std::nullopt;
    return Leap{AAS_TRAVEL_JUMP, *speed * kJumpReserve};
}

/// Whether there is neither a wall nor a floor to walk on just past `edge`.
bool OpensOntoGap(Vec3 edge, Vec3 toward) {
    const Vec3 probe = edge + Normalized(toward - edge);
    const AasTrace floor = AAS_TraceDown(probe, kFloorProbeDepth, AAS_PRESENCE_NORMAL);
    if (floor.startsInSolid) return false;
    // The fraction is tested first because stopPlane has a meaning only if the trace hit
    // something. A floor that is too steep, too far down or under lava or slime counts as a gap
    // too.
    return floor.fraction >= 1 || aasWorld->planes[floor.stopPlane].normal.z < kWalkableSlope ||
           probe.z - floor.endPosition.z > AAS_Physics().maxBarrier ||
           AAS_ContentsAtPoint(floor.endPosition) & (kContentsLava | kContentsSlime);
}

/// Tries the leap straight, and a little to each side.
bool LeapArrives(int from, int to, const Leap& leap, Vec3 start, Vec3 end) {
    // A flight through a portal would link the areas on its two sides directly, and the cluster
    // flood, which stops only in portal areas, would run past it. If the leap itself starts or
    // ends at a portal, touching one does not matter.
    const bool atPortal = AAS_AreaIsPortal(from) || AAS_AreaIsPortal(to);
    AasMoveQuery query = {
        .origin = start,
        .onGround = true,
        .takesOff = true,
        .commandMove = kVecUp * (leap.travelType == AAS_TRAVEL_JUMP ? AAS_Physics().jumpVelocity : 0),
        .commandFrames = kJumpCommandFrames,
        .maxFrames = kFlightFrames,
        .stopEvents = kFlightStops | AAS_STOP_HITGROUND | (atPortal ? 0 : AAS_STOP_TOUCHCLUSTERPORTAL)};
    const Vec3 sideways = Cross(Normalized(Horizontal(end - start)), kVecUp);
    for (const Vec3 aim : {end, end + sideways, end - sideways}) {
        const Vec3 direction = Normalized(Horizontal(aim - start));
        query.velocity = direction * leap.speed;
        AasClientMove move;
        if (!PredictMovement(move, query)) continue;
        // A flight that meets no stop event in its frames, or a forbidden one, rules out the leap
        // without a look at the remaining aims. One that merely lands in the wrong place lets the
        // next aim have its turn.
        if (!move.stopEvent ||
            move.stopEvent & (AAS_STOP_ENTERSLIME | AAS_STOP_ENTERLAVA | AAS_STOP_TOUCHCLUSTERPORTAL))
            return false;
        // The line runs back from the landing point against the flight, so landing up to 64 beyond
        // the area still counts if the flight came over it.
        if (AAS_LineCrossesArea(move.endPosition, move.endPosition - direction * kOvershoot + kVecUp, to)) return true;
    }
    return false;
}

float CostOfLeap(int to, const Leap& leap, Vec3 start, Vec3 end) {
    const float drop = start.z - end.z;
    // Walking off 64 down and 30 across is costed by the drop alone; 64 down and 80 across is
    // costed by its length, like a jump.
    const bool isSheerDrop = leap.travelType == AAS_TRAVEL_WALKOFFLEDGE && drop > Length(Horizontal(end - start));
    const float flight = isSheerDrop ? AAS_CostOfWalkingOff(drop)
                                     : AAS_LinkCosts().startJump +
                                           Distance(start, end) * kCostOfJumpLength / AAS_Physics().maxWalkVelocity;
    return flight + (AAS_AreaHasJumpPad(to) ? 0 : AAS_CostOfInjury(drop));
}

}  // namespace

bool AAS_LinkJump(int from, int to) {
    if (!AAS_AreaIsGrounded(from) || !AAS_AreaIsGrounded(to) || AAS_AreaCrouchOnly(from) || AAS_AreaCrouchOnly(to))
        return false;
    if (!WithinJumpingRange(from, to)) return false;

    NearestPoints nearest;
    for (const int here : FacesWith(AAS_FACE_GROUND, from)) {
        for (const int there : FacesWith(AAS_FACE_GROUND, to))
            ConsiderFaces(nearest, aasWorld->Face(here), aasWorld->Face(there));
    }
    const Vec3 start = nearest.Start();
    const Vec3 end = nearest.End();
    const std::optional<Leap> leap = ChooseLeap(start, end, nearest.distance);
    return leap && OpensOntoGap(start, end) && OpensOntoGap(end, start) && LeapArrives(from, to, *leap, start, end) &&
           AAS_AddLink({from, to, leap->travelType, CostOfLeap(to, *leap, start, end), start, end});
}
