#include <algorithm>

#include "base/math/axis.h"
#include "engine/common/collision/loaded_map.h"
#include "engine/common/collision/shapes.h"

namespace {

/// Hulls are looked for this far beyond the moving shape, which covers the contact gap and rounding.
constexpr float kSearchMargin = 1;
/// The box around a shorter move holds hardly more than the move touches, and is cheaper to search with.
constexpr float kShortMove = 64;
/// Of the body's radius.
constexpr float kHeadScale = 0.7f;
/// A reach that ends a search along a move.
constexpr float kEndSearch = -1;

/// Takes points from the world into the frame of a placed model.
class Placement {
public:
    Placement(ClipHandle model, Vec3 origin, Vec3 angles)
        : origin_(origin),
          turned_(angles != kVecZero && !CM_IsTemporary(model)),
          axis_(turned_ ? B_AxisFromAngles(angles) : kIdentityAxis) {}

    Vec3 ToModel(Vec3 point) const { return turned_ ? B_VecRotate(point - origin_, axis_) : point - origin_; }

    ClipPlane ToWorld(const ClipPlane& plane) const {
        const Vec3 normal = turned_ ? B_VecFromLocal(plane.normal, axis_) : plane.normal;
        return B_MakePlane(normal, plane.dist + Dot(normal, origin_));
    }

private:
    Vec3 origin_;
    bool turned_;
    Axis axis_;
};

/// Whether a sweep's result already stops before `fraction` or starts inside. No later hull can undo either.
bool SettledBefore(const TraceResult& result, float fraction) {
    return result.startSolid || result.fraction < fraction;
}

/// After each hull `ends(result)` may end the search along a long move, and the result then holds what the hulls
/// visited so far gave. The hulls come in the same order either way.
template <typename EndsSearch>
void SweepHulls(TraceResult& result, const Move& move, const HullModel& model, int mask, EndsSearch ends) {
    LoadedMap& map = CM_Map();
    // How far along the move the search still looks: as far as the result reaches, until the search ends.
    float reach = result.fraction;
    const auto clip = [&](int32_t number) {
        const Hull& hull = map.shapes.hulls[number];
        const bool hit = CM_ClipToHull(result, move, BspSlice(map.shapes.sides, hull.sides), hull.contents);
        if (hit && hull.facet != kNoFacet) map.lastFacetHit = hull.facet;
        reach = ends(result) ? kEndSearch : result.fraction;
    };
    const Vec3 halfSize = move.shape.HalfSize() + Splat(kSearchMargin);
    if (DistanceSquared(move.start, move.end) < Square(kShortMove)) {
        model.tree.Touching({Min(move.start, move.end) - halfSize, Max(move.start, move.end) + halfSize}, mask, clip);
    } else {
        model.tree.Along(move.start, move.end - move.start, halfSize, mask, reach, clip);
    }
}

void SweepHulls(TraceResult& result, const Move& move, const HullModel& model, int mask) {
    SweepHulls(result, move, model, mask, [](const TraceResult&) { return false; });
}

void SweepTemporary(TraceResult& result, const Move& move, ClipHandle model) {
    const Bounds& box = CM_Map().temporaryShape;
    const RoundedBox shape = RoundedBox::Fitting(box.Size() / 2, model == kClipCapsule);
    if (shape.radius + move.shape.radius > 0) {
        CM_ClipToRounded(result, move, box.Center(), shape, kContentsBody);
    } else {
        CM_ClipToBox(result, move, box, kContentsBody);
    }
}

bool MeetsHead(const Move& move, const Bounds& body) {
    const Vec3 head = {body.Center().x, body.Center().y, body.maxs.z};
    const float radius = kHeadScale * RoundedBox::Fitting(body.Size() / 2, true).radius;
    const Vec3 travel = move.end - move.start;
    const float nearest = B_ClampFloat(0, 1, Dot(head - move.start, travel) / LengthSquared(travel));
    return DistanceSquared(move.start + travel * nearest, head) <= Square(radius);
}

int ContentsOfHulls(Vec3 point, const HullModel& model) {
    const HullSet& shapes = CM_Map().shapes;
    const auto isBehind = [&](const HullSide& side) { return Dot(point, side.plane.normal) <= side.plane.dist; };
    int contents = 0;
    model.tree.Touching({point, point}, kMaskAll, [&](int32_t number) {
        const Hull& hull = shapes.hulls[number];
        const std::span<const HullSide> sides = BspSlice(shapes.sides, hull.sides);
        if (hull.facet == kNoFacet && std::all_of(sides.begin(), sides.end(), isBehind)) contents |= hull.contents;
    });
    return contents;
}

}  // namespace

int CM_ContentsAtPoint(Vec3 point, ClipHandle model) {
    if (!CM_IsTemporary(model)) return ContentsOfHulls(point, CM_HullModel(model));
    TraceResult result = {.fraction = 1};
    SweepTemporary(result, {point, point, {}}, model);
    return result.contents;
}

int CM_ContentsAtPointPlaced(Vec3 point, ClipHandle model, Vec3 origin, Vec3 angles) {
    return CM_ContentsAtPoint(Placement(model, origin, angles).ToModel(point), model);
}

void CM_SweepBox(TraceResult& result, Vec3 start, Vec3 end, Vec3 mins, Vec3 maxs, ClipHandle model, int mask,
                 bool capsule) {
    CM_SweepBoxPlaced(result, start, end, mins, maxs, model, mask, kVecZero, kVecZero, capsule);
}

/// A search that ends early notes the last surface hit among the hulls that it visited.
bool CM_PointStopsBefore(Vec3 start, Vec3 end, int mask, float fraction) {
    TraceResult result = {.fraction = 1};
    const auto settled = [fraction](const TraceResult& sofar) { return SettledBefore(sofar, fraction); };
    SweepHulls(result, {start, end, {}}, CM_HullModel(kClipWorld), mask, settled);
    return SettledBefore(result, fraction);
}

void CM_SweepBoxPlaced(TraceResult& result, Vec3 start, Vec3 end, Vec3 mins, Vec3 maxs, ClipHandle model, int mask,
                       Vec3 origin, Vec3 angles, bool capsule) {
    // The box turns with the model, so whoever rides a turning mover keeps fitting where it stands.
    const Placement placement(model, origin, angles);
    const Vec3 centre = (mins + maxs) / 2;
    const Move move = {placement.ToModel(start + centre), placement.ToModel(end + centre),
                       RoundedBox::Fitting((maxs - mins) / 2, capsule)};

    result = {.fraction = 1};
    if (!CM_IsTemporary(model)) {
        SweepHulls(result, move, CM_HullModel(model), mask);
    } else if (mask & kContentsBody) {
        SweepTemporary(result, move, model);
        if (capsule && mins == maxs && result.fraction < 1 && MeetsHead(move, CM_Map().temporaryShape)) {
            result.contents |= kContentsHeadHit;
        }
    }

    result.endPos = end;
    if (result.fraction == 1) return;
    result.endPos = Lerp(start, end, result.fraction);
    result.plane = placement.ToWorld(result.plane);
}
