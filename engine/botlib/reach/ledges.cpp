/*
 * Finds where a player can walk off the floor of an area and adds a link to the area where the
 * fall ends. The edges of the ground faces are first sorted into real ledges and seams where the
 * floor goes on next door, then a trace straight down from just outside each ledge finds the
 * landing. Pairs of areas that are already linked are left alone, so the result depends on which
 * rules have run before.
 */
#include "engine/botlib/reach/rule_helpers.h"
#include "engine/botlib/reach/rules.h"

namespace {

constexpr float kStartBeyondLedge = 8;

/// Whether the floor ends at an edge of `side`, one of the faces around the area.
bool FloorEndsAt(int area, int side, int edge) {
    const int beyond = aasWorld->Face(side).AreaBeyond(area);
    if (!AAS_AreaIsGrounded(beyond)) return true;
    // The first other face of the neighbour that has this edge decides: a solid ground face
    // carries the floor on, anything else ends it.
    for (const int face : aasWorld->FacesOf(beyond)) {
        const AasFace& record = aasWorld->Face(face);
        if (std::abs(face) == std::abs(side) || !aasWorld->FindEdge(record, edge)) continue;
        return !(record.flags & AAS_FACE_SOLID && record.flags & AAS_FACE_GROUND);
    }
    return false;
}

bool IsLedge(int area, int edge) {
    for (const int side : aasWorld->FacesOf(area)) {
        const AasFace& record = aasWorld->Face(side);
        if (!(record.flags & AAS_FACE_GROUND) && aasWorld->FindEdge(record, edge) && FloorEndsAt(area, side, edge))
            return true;
    }
    return false;
}

void LinkOverLedge(int area, const AasFace& floor, int edge) {
    const Vec3 along = aasWorld->EdgeEnd(edge) - aasWorld->EdgeStart(edge);
    const Vec3 outward = Normalized(Cross(aasWorld->planes[floor.plane].normal, along));
    const Vec3 start = aasWorld->EdgeMiddle(edge) + outward * kStartBeyondLedge;
    const AasTrace fall = AAS_TraceDown(start, kDeepestDrop, AAS_PRESENCE_CROUCH);
    if (fall.startsInSolid) return;

    const int below = AAS_PointAreaNum(fall.endPosition);
    if (below == area || AAS_LinkExists(area, below) || !AAS_AreaHoldsPlayer(below) || AAS_AreaBurns(below)) return;
    if (AAS_LineCrossesPortal(start, start - kVecUp * kDeepestDrop)) return;
    const float drop = B_AbsFloat(start.z - fall.endPosition.z);
    // A limit of 0 stands for no limit. With a limit of 100, a drop of 100 still passes and one of
    // 101 does not.
    if (const float limit = AAS_LinkCosts().maxFallHeight; limit != 0 && drop > limit) return;

    const float time = AAS_CostOfWalkingOff(drop) + (AAS_AreaBreaksFall(below) ? 0 : AAS_CostOfInjury(drop));
    AAS_AddLink({area, below, AAS_TRAVEL_WALKOFFLEDGE, time, start, fall.endPosition, 0, edge});
}

}  // namespace

void AAS_LinkLedgeDrops(int area) {
    if (!AAS_AreaIsGrounded(area) || AAS_AreaIsLiquid(area)) return;
    for (const int face : FacesWith(AAS_FACE_GROUND, area)) {
        const AasFace& floor = aasWorld->Face(face);
        for (const int edge : aasWorld->EdgesOf(floor)) {
            if (IsLedge(area, edge)) LinkOverLedge(area, floor, edge);
        }
    }
}
