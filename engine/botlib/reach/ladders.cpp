/*
 * Links two areas across an edge that their ladder faces share, or links the foot of a ladder with
 * the floor below it. AAS_LinkLadder picks one shared edge and takes the first case that fits: two
 * faces of one wall, a ladder that meets walkable ground, and otherwise LinkFoot. Links are made
 * in pairs, there and back, and the second is tried only once the first has been added.
 */
#include "engine/botlib/reach/rule_helpers.h"
#include "engine/botlib/reach/rules.h"
#include "engine/botlib/world/measures.h"

namespace {

constexpr float kLadderTime = 10;
constexpr float kUprightNormal = 0.1f;
constexpr float kSameWallCosine = 0.7f;
/// An edge that rises by less is a rung, not a rail.
constexpr float kLevelEdgeRise = 0.7f;

/// A link begins and ends this far from the edge between two ladder faces.
constexpr float kReachFromEdge = 32;
/// It ends inside the wall, so that the climber holds on.
constexpr float kEndInsideWall = 3;
constexpr float kTopLift = 16;
constexpr float kTopInset = 15;

constexpr float kFootClearance = 5;
constexpr float kFootProbeDepth = 100;
constexpr float kLeapAboveFoot = 10;

/// A ladder face of each of two areas, and the edge between them. All three are signed.
struct LadderJoint {
    int fromFace = 0;
    int toFace = 0;
    int edge = 0;
};

// The normal of such a face is within about 6 degrees of level, so the face is that close to
// vertical.
bool IsUpright(int face) { return B_AbsFloat(aasWorld->InwardPlane(face).normal.z) < kUprightNormal; }

int SharedEdge(int first, int second) {
    for (const int edge : aasWorld->EdgesOf(aasWorld->Face(first))) {
        // The edge keeps the sign it has in the first face, on which AAS_LinkLadder relies to tell
        // the two sides of the edge apart.
        if (aasWorld->FindEdge(aasWorld->Face(second), edge)) return edge;
    }
    return 0;
}

LadderJoint LargestJoint(int from, int to) {
    LadderJoint best;
    for (const int fromFace : FacesWith(AAS_FACE_LADDER, from)) {
        for (const int toFace : FacesWith(AAS_FACE_LADDER, to)) {
            const int edge = SharedEdge(fromFace, toFace);
            if (!edge) continue;
            // A later joint wins only if both of its faces are larger: after faces of 100 and 50,
            // a pair of 200 and 40 is passed over.
            if (!best.edge || (AAS_FaceAreaSize(fromFace) > AAS_FaceAreaSize(best.fromFace) &&
                               AAS_FaceAreaSize(toFace) > AAS_FaceAreaSize(best.toFace))) {
                best = {fromFace, toFace, edge};
            }
        }
    }
    return best;
}

bool AddLadderLink(int from, int to, int travelType, Vec3 start, Vec3 end, int face, int edge) {
    return AAS_AddLink({from, to, travelType, kLadderTime, start, end, face, std::abs(edge)});
}

bool HasUprightLadder(int area) {
    for (const int face : FacesWith(AAS_FACE_LADDER, area)) {
        if (IsUpright(face)) return true;
    }
    return false;
}

/// Links a ladder that ends above the floor with that floor.
bool LinkFoot(int area, int face) {
    const AasFace& ladder = aasWorld->Face(face);
    const std::span<const int32_t> edges = aasWorld->EdgesOf(ladder);
    // The face must have edges for this to be dereferenced. It does, since it was found through an
    // edge that it shares.
    const int edge = *std::min_element(
        edges.begin(), edges.end(), [](int a, int b) { return aasWorld->EdgeMiddle(a).z < aasWorld->EdgeMiddle(b).z; });
    const Vec3 foot = aasWorld->EdgeMiddle(edge);
    const Vec3 clearance = aasWorld->planes[ladder.plane].normal * kFootClearance;
    const Vec3 probe = foot + clearance + kVecUp * kFootClearance;
    const Vec3 floor = AAS_TraceDown(probe, kFootClearance + kFootProbeDepth, AAS_PRESENCE_NORMAL).endPosition + kVecUp;

    const int below = AAS_PointAreaNum(floor);
    if (below == area || HasUprightLadder(below) || AAS_LinkExists(area, below) || AAS_LinkExists(below, area))
        return false;
    // The probe is 5 above the foot and floor is 1 above the ground, so for a foot 30 up, 34 is
    // compared with the jump height. A foot too high to jump to gets no link down either.
    if (probe.z - floor.z >= AAS_MaxJumpHeight()) return false;
    return AddLadderLink(area, below, AAS_TRAVEL_LADDER, foot, floor, face, edge) &&
           AddLadderLink(below, area, AAS_TRAVEL_JUMP, floor, foot - clearance + kVecUp * kLeapAboveFoot, face, edge);
}

}  // namespace

bool AAS_LinkLadder(int from, int to) {
    if (!AAS_AreaHasFlag(from, AAS_AREAFLAG_LADDER) || !AAS_AreaHasFlag(to, AAS_AREAFLAG_LADDER)) return false;
    const auto [fromFace, toFace, edge] = LargestJoint(from, to);
    if (!edge || !IsUpright(fromFace)) return false;

    const Vec3 wall = aasWorld->InwardPlane(fromFace).normal;
    const Vec3 along = aasWorld->EdgeEnd(edge) - aasWorld->EdgeStart(edge);
    // This lies in the plane of the from face at right angles to the edge, so one point falls on
    // that face and the other beyond the edge.
    const Vec3 across = Normalized(Cross(wall, along)) * kReachFromEdge;
    const Vec3 here = aasWorld->EdgeMiddle(edge) - across;
    const Vec3 there = aasWorld->EdgeMiddle(edge) + across;

    // Faces turned against each other by less than about 45 degrees count as one wall. If their
    // shared edge is a rail, the cases below are tried instead.
    if (IsUpright(toFace) && Dot(wall, aasWorld->InwardPlane(toFace).normal) > kSameWallCosine &&
        B_AbsFloat(along.z) < kLevelEdgeRise) {
        return AddLadderLink(from, to, AAS_TRAVEL_LADDER, here, there - wall * kEndInsideWall, fromFace, edge) &&
               AddLadderLink(to, from, AAS_TRAVEL_LADDER, there, here - wall * kEndInsideWall, toFace, edge);
    }
    if (aasWorld->Face(toFace).flags & AAS_FACE_GROUND) {
        return AddLadderLink(from, to, AAS_TRAVEL_LADDER, here, there + kVecUp * kTopLift - wall * kTopInset, fromFace,
                             edge) &&
               AddLadderLink(to, from, AAS_TRAVEL_WALKOFFLEDGE, there, here, toFace, edge);
    }
    return LinkFoot(from, fromFace);
}
