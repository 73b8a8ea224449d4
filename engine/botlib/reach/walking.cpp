#include "engine/botlib/reach/rule_helpers.h"
#include "engine/botlib/reach/rules.h"

namespace {

// A link over an edge starts just past the edge, and ends a little further in.
constexpr float kStartBeyondEdge = 0.1f;
constexpr float kEndBeyondEdge = 5;
constexpr float kEndAboveFloor = 0.125f;

constexpr float kWalkTime = 1;
constexpr float kStepUpTime = 0;

/// Heights that differ by less are the same.
constexpr float kSameHeight = 1;
constexpr float kSameEnd = 0.5f;
constexpr float kOnEdge = 0.1f;

/// The least upward part of the normal of a liquid's surface.
constexpr float kSurfaceSlope = 0.7f;
constexpr float kWaterProbeInset = 2;
constexpr float kWaterJumpEndBeyondEdge = 15;
/// From under deeper water nobody jumps onto a barrier.
constexpr float kWadingDepth = 16;

constexpr float kDropClearance = 2;
constexpr float kDropProbeLift = 4;

/// A place to get from an edge of one area to an edge of another.
struct Crossing {
    float height = 99999;  ///< Of the place itself for level floors; else of the far side over the near one.
    float width = 0;
    Vec3 start = {};
    Vec3 end = {};
    Vec3 forward = {};
    int edge = 0;
    bool found = false;

    /// Prefers the lowest, and among equals the widest.
    void Consider(const Crossing& other) {
        if (!(other.height < height || (other.height < height + kSameHeight && other.width > width))) return;
        *this = other;
        found = true;
    }

    NewLink Link(int from, int to, int travelType, float time) const {
        return {from, to,  travelType, time, start + forward * kStartBeyondEdge, end + forward * kEndBeyondEdge,
                0,    edge};
    }
};

/// An edge in an upright plane, with its ends in the order of their places along that plane.
struct Rail {
    Vec3 ends[2];
    float places[2];

    Rail(int edge, Vec3 along) : ends{aasWorld->EdgeStart(edge), aasWorld->EdgeEnd(edge)} {
        if (Dot(ends[0], along) > Dot(ends[1], along)) std::swap(ends[0], ends[1]);
        places[0] = Dot(ends[0], along);
        places[1] = Dot(ends[1], along);
    }

    Vec3 At(float place) const {
        for (const size_t end : {0, 1}) {
            if (B_AbsFloat(place - places[end]) < kOnEdge) return ends[end];
        }
        return Lerp(ends[0], ends[1], (place - places[0]) / (places[1] - places[0]));
    }
};

/// A point on one rail, and the point over or under it on the other.
struct Rung {
    Vec3 start;
    Vec3 end;

    float Rise() const { return end.z - start.z; }
};

Rung RungAtOverlapEnd(const Rail& here, const Rail& there, size_t end, float place) {
    if (B_AbsFloat(here.places[end] - there.places[end]) < kSameEnd) return {here.ends[end], there.ends[end]};
    return {here.At(place), there.At(place)};
}

/// None when the rails do not overlap.
std::optional<Crossing> CrossingBetween(const Rail& here, const Rail& there) {
    const float first = std::max(here.places[0], there.places[0]);
    const float last = std::min(here.places[1], there.places[1]);
    if (last <= first) return std::nullopt;

    const Rung left = RungAtOverlapEnd(here, there, 0, first);
    const Rung right = RungAtOverlapEnd(here, there, 1, last);
    const float width = Distance(left.end, right.end);
    if (B_AbsFloat(left.Rise() - right.Rise()) < kSameHeight) {
        return Crossing{left.Rise(), width, Lerp(left.start, right.start, 0.5f), Lerp(left.end, right.end, 0.5f)};
    }
    const Rung& lower = left.Rise() < right.Rise() ? left : right;
    return Crossing{lower.Rise(), width, lower.start, lower.end};
}

/// Considers the edges of the floor of `to` that lie over or under an edge, which runs clockwise as seen from above.
void ConsiderEdge(Crossing& best, int edge, int to) {
    const Vec3 corner = aasWorld->EdgeStart(edge);
    const Vec3 outward = Normalized(Cross(corner - aasWorld->EdgeEnd(edge), kVecUp));
    const auto isInPlane = [&](Vec3 point) { return B_AbsFloat(Dot(point - corner, outward)) <= kOnEdge; };
    const Vec3 along = Cross(kVecUp, outward);

    for (const int face : FacesWith(AAS_FACE_GROUND, to)) {
        for (const int other : aasWorld->EdgesOf(aasWorld->Face(face))) {
            if (!isInPlane(aasWorld->EdgeStart(other)) || !isInPlane(aasWorld->EdgeEnd(other))) continue;
            std::optional<Crossing> crossing = CrossingBetween(Rail(edge, along), Rail(other, along));
            if (!crossing) continue;
            crossing->forward = outward;
            crossing->edge = std::abs(other);
            best.Consider(*crossing);
        }
    }
}

struct Crossings {
    Crossing ground;  ///< From the floor.
    Crossing water;   ///< From the surface of a liquid.
};

Crossings FindCrossings(int from, int to) {
    Crossings best;
    for (const int face : aasWorld->FacesOf(from)) {
        const AasFace& record = aasWorld->Face(face);
        if (record.flags & AAS_FACE_GROUND) {
            for (const int edge : aasWorld->EdgesOf(record)) ConsiderEdge(best.ground, edge, to);
        } else if (AAS_AreaIsLiquid(from) && -aasWorld->InwardPlane(face).normal.z >= kSurfaceSlope) {
            // A surface that faces down into its area winds the other way.
            for (const int edge : aasWorld->EdgesOf(record)) ConsiderEdge(best.water, face < 0 ? edge : -edge, to);
        }
    }
    return best;
}

bool AllowsWaterJump(const Crossing& water) {
    const float reach = AAS_Physics().maxWaterJump;
    if (!water.found || water.height >= reach + kOriginHeight) return false;
    return AAS_AreaIsLiquid(AAS_PointAreaNum(water.end - water.forward * kWaterProbeInset - kVecUp * reach));
}

bool AllowsBarrierJump(const Crossing& ground, const Crossing& water) {
    return ground.found && ground.height > 0 && ground.height < AAS_Physics().maxBarrier &&
           (!water.found || ground.height - water.height < kWadingDepth);
}

bool LinkDrop(int from, int to, const Crossing& ledge) {
    const AasLinkCosts& costs = AAS_LinkCosts();
    const float drop = -ledge.height;
    if (costs.maxFallHeight != 0 && drop >= costs.maxFallHeight) return false;

    const Vec3 landing = ledge.end + ledge.forward * kDropClearance;
    const Vec3 top = {landing.x, landing.y, ledge.start.z};
    const Vec3 bottom = landing + kVecUp * kDropProbeLift;
    const AasTrace fall = AAS_TraceBoundingBox(top, bottom, AAS_PRESENCE_NORMAL, kIgnoreAllEntities);
    if (fall.fraction < 1 || AAS_PointAreaNum(bottom + kVecUp) != to || AAS_LineCrossesPortal(top, bottom))
        return false;

    float time = AAS_CostOfWalkingOff(drop);
    if (!AAS_AreaBreaksFall(to)) {
        const float delta = AAS_FallDeltaOfDrop(drop);
        if (delta > AAS_Physics().fallDelta5) time += costs.fallDamage5;
        if (delta > AAS_Physics().fallDelta10) time += costs.fallDamage10;
    }
    return AAS_AddLink({from, to, AAS_TRAVEL_WALKOFFLEDGE, time, ledge.start, landing, 0, ledge.edge});
}

/// Considers the edges that a floor face of the one area shares with a floor face of the other.
void ConsiderSharedEdges(Crossing& best, const AasFace& here, const AasFace& there) {
    for (const int edge : aasWorld->EdgesOf(here)) {
        if (!aasWorld->FindEdge(there, edge)) continue;
        const Vec3 backward = aasWorld->EdgeStart(edge) - aasWorld->EdgeEnd(edge);
        const Vec3 forward = Normalized(Cross(backward, aasWorld->planes[there.plane].normal));
        const Vec3 middle = aasWorld->EdgeMiddle(edge);
        const float height = middle.z + forward.z * kStartBeyondEdge;
        best.Consider({height, Length(backward), middle, middle + kVecUp * kEndAboveFloor, forward, edge});
    }
}

}  // namespace

bool AAS_LinkLevelFloors(int from, int to) {
    if (!AAS_AreaIsGrounded(from) || !AAS_AreaIsGrounded(to)) return false;
    if (AAS_HorizontalGap(from, to) > kNeighbourMargin || AAS_RiseBetween(from, to) > 0) return false;
    Crossing best;
    for (const int here : FacesWith(AAS_FACE_GROUND, from)) {
        for (const int there : FacesWith(AAS_FACE_GROUND, to))
            ConsiderSharedEdges(best, aasWorld->Face(here), aasWorld->Face(there));
    }
    return best.found && AAS_AddLink(best.Link(from, to, AAS_TRAVEL_WALK, kWalkTime + AAS_CostOfDucking(from, to)));
}

bool AAS_LinkStepBarrierLedge(int from, int to) {
    if (!AAS_AreaHoldsPlayer(from) || !AAS_AreaHoldsPlayer(to) || AAS_HorizontalGap(from, to) > kNeighbourMargin)
        return false;
    const auto [ground, water] = FindCrossings(from, to);
    const bool isStep = ground.found && B_AbsFloat(ground.height) < AAS_Physics().maxStep;
    if (isStep && ground.height >= 0) {
        return AAS_AddLink(ground.Link(from, to, AAS_TRAVEL_WALK, kStepUpTime + AAS_CostOfDucking(from, to)));
    }

    const bool hasHeadroom = !AAS_AreaCrouchOnly(from) && !AAS_AreaCrouchOnly(to);
    if (hasHeadroom && AllowsWaterJump(water)) {
        const Vec3 end = water.end + water.forward * kWaterJumpEndBeyondEdge;
        return AAS_AddLink(
            {from, to, AAS_TRAVEL_WATERJUMP, AAS_LinkCosts().waterJump, water.start, end, 0, water.edge});
    }
    if (hasHeadroom && AllowsBarrierJump(ground, water)) {
        return AAS_AddLink(ground.Link(from, to, AAS_TRAVEL_BARRIERJUMP, AAS_LinkCosts().barrierJump));
    }
    if (isStep) return AAS_AddLink(ground.Link(from, to, AAS_TRAVEL_WALK, kWalkTime));
    return ground.height < 0 && LinkDrop(from, to, ground);
}
