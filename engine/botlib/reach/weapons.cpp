/*
 * Adds the links that need a weapon: a pull on a grappling hook and a rocket jump. Both rules
 * start at the spot FiringSpot finds and give up without one. The grapple rule tries solid faces
 * of the second area as anchors, works out where the rope would leave the player hanging, and
 * links to the area below, which may be another than the second. The rocket jump rule links to the
 * second area itself once a predicted flight reaches one of its floor faces.
 */
#include "abi/world/contents.h"
#include "engine/botlib/physics/queries.h"
#include "engine/botlib/reach/rule_helpers.h"
#include "engine/botlib/reach/rules.h"
#include "engine/botlib/support/log.h"
#include "engine/botlib/world/host_collision.h"
#include "engine/botlib/world/measures.h"

namespace {

/// Neither weapon is worth using for less.
constexpr float kLeastRise = 64;
constexpr float kFastestRocketJump = 300;

constexpr float kGrappleRange = 2000;
/// The tangent of 15 degrees.
constexpr float kFlattestGrapple = 0.26794919f;
constexpr float kWallProbeLength = 500;
constexpr float kFurthestWall = 32;
constexpr float kPullStartOffset = 4;
constexpr float kPullEndTolerance = 24;
constexpr float kHarmlessFallSpeed = 547.72253f;
constexpr int kMaxAreasUnderRope = 20;
constexpr float kCostOfRopeLength = 0.25f;

/// The floor under the centre of `from`, when `to` could be reached from there with a weapon.
std::optional<Vec3> FiringSpot(int from, int to) {
    if (!AAS_AreaIsGrounded(from) || AAS_AreaIsLiquid(from) || AAS_RiseBetween(to, from) > 0) return std::nullopt;
    const Vec3 center = aasWorld->areas[from].center;
    // This case is only logged; the trace below decides whether there is a spot.
    if (!AAS_PointAreaNum(center))
        BotLib_LogWrite("area %d center %f %f %f in solid?\r\n", from, center.x, center.y, center.z);
    const AasTrace floor = AAS_TraceDown(center, kDeepestDrop, AAS_PRESENCE_CROUCH);
    return floor.startsInSolid ? std::nullopt : std::optional(floor.endPosition);
}

/// Where the hook bites the real wall behind a face, when it can be shot there from the spot.
std::optional<Vec3> HookPoint(Vec3 spot, const AasFace& face, Vec3 middle) {
    if (face.edgeCount == 0) return std::nullopt;
    const Vec3 normal = aasWorld->planes[face.plane].normal;
    // Refuses faces that look upward and faces seen from behind. For a wall at x = 100 with normal
    // (-1, 0, 0), a spot at x = 0 gives -100 and passes, while one at x = 150 gives 50 and fails.
    if (normal.z > 0 || Dot(normal, aasWorld->EdgeStart(aasWorld->EdgesOf(face).front()) - spot) > 0)
        return std::nullopt;
    const float rise = middle.z - spot.z;
    const float reach = Length(Horizontal(middle - spot));
    // The test for a zero reach must come before the division. A rise of 100 over a reach of 300
    // gives 0.33 and passes; over 400 it gives 0.25, too flat.
    if (rise < kLeastRise || reach == 0 || reach > kGrappleRange || rise / reach < kFlattestGrapple)
        return std::nullopt;

    const BotLibTrace wall =
        AAS_HostTrace(middle, kPointBox, middle - normal * kWallProbeLength, kSkipNoEntity, kMaskSolid);
    // A fraction of 0.05 puts the wall 25 units behind the face, which will do; 0.07 puts it at
    // 35, too far.
    if (wall.surfaceFlags & kSurfaceSky || wall.fraction * kWallProbeLength > kFurthestWall) return std::nullopt;
    return wall.endPosition;
}

/// The area in which one lands unhurt after being pulled to the hook; 0 when there is none.
int LandingUnderHook(Vec3 spot, Vec3 middle, Vec3 hook) {
    const Vec3 start = spot + Normalized(middle - spot) * kPullStartOffset;
    const Vec3 hanging = AAS_TraceBoundingBox(start, hook, AAS_PRESENCE_NORMAL, kIgnoreAllEntities).endPosition;
    if (Distance(hanging, middle) > kPullEndTolerance) return 0;
    const auto harmlessDrop = static_cast<float>(B_FloatToInt(AAS_Physics().RiseHeight(kHarmlessFallSpeed)));
    const AasTrace fall = AAS_TraceDown(hanging, harmlessDrop, AAS_PRESENCE_NORMAL);
    const int area = fall.fraction < 1 ? AAS_PointAreaNum(fall.endPosition) : 0;
    return AAS_AreaIsGrounded(area) && !AAS_AreaBurns(area) ? area : 0;
}

bool RopeStaysInCluster(Vec3 spot, Vec3 hook) {
    int areas[kMaxAreasUnderRope];
    const int count = AAS_TraceAreas(spot, hook, areas, nullptr, kMaxAreasUnderRope);
    // A full list may have been cut short, so a rope that fills all 20 places is refused too.
    return count < kMaxAreasUnderRope && std::none_of(areas, areas + count, AAS_AreaIsPortal);
}

}  // namespace

void AAS_LinkGrapple(int from, int to) {
    const std::optional<Vec3> spot = AAS_AreaCrouchOnly(from) ? std::nullopt : FiringSpot(from, to);
    if (!spot) return;
    for (const int face : FacesWith(AAS_FACE_SOLID, to)) {
        const Vec3 middle = AAS_FaceMidpoint(face);
        const std::optional<Vec3> hook = HookPoint(*spot, aasWorld->Face(face), middle);
        const int landing = hook ? LandingUnderHook(*spot, middle, *hook) : 0;
        // Different faces can drop the player into the same area, so a landing that already has a
        // link is passed over.
        if (!landing || landing == from || AAS_LinkExists(from, landing) || !RopeStaysInCluster(*spot, *hook)) continue;
        const float time = AAS_LinkCosts().startGrapple + Distance(*spot, *hook) * kCostOfRopeLength;
        AAS_AddLink({from, landing, AAS_TRAVEL_GRAPPLEHOOK, time, *spot, *hook, face});
    }
}

bool AAS_LinkRocketJump(int from, int to) {
    if (!AAS_AreaIsGrounded(to) || !AAS_AreaHasFlag(to, AAS_AREAFLAG_WEAPONJUMP)) return false;
    const std::optional<Vec3> spot = FiringSpot(from, to);
    if (!spot) return false;
    for (const int face : FacesWith(AAS_FACE_GROUND, to)) {
        const Vec3 middle = AAS_FaceMidpoint(face);
        if (middle.z < spot->z + kLeastRise) continue;
        const float upSpeed = AAS_RocketJumpUpSpeed(*spot);
        const std::optional<float> speed = AAS_JumpHorizontalSpeed(upSpeed, *spot, middle);
        if (!speed || *speed >= kFastestRocketJump) continue;

        const AasMoveQuery launch = {
            .origin = *spot, .onGround = true, .velocity = kVecUp * upSpeed, .stopEvents = AAS_STOP_HITGROUND};
        // The launch itself is straight up; the sideways speed goes in separately, for the
        // steering. The first floor face that works ends the search, so a call adds at most one
        // link.
        if (AAS_PredictSteeredFlight(launch, middle, *speed, to, AAS_STOP_TOUCHJUMPPAD)) {
            return AAS_AddLink({from, to, AAS_TRAVEL_ROCKETJUMP, AAS_LinkCosts().rocketJump, *spot, middle});
        }
    }
    return false;
}
