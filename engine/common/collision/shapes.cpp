/*
 * Clips a move against a single shape and shortens the trace result if that shape is met sooner.
 * The size of the mover is added to the obstacle, so a point is all that has to move: flat sides
 * are pushed outwards, while round shapes are approached step by step. One result passes from
 * shape to shape, and its fraction is the limit that a later hit must beat.
 */
#include "engine/common/collision/shapes.h"

#include <algorithm>

namespace {

constexpr int kMaxApproachSteps = 32;
constexpr float kCloseEnough = kContactGap / 8;

void MarkInside(TraceResult& result, bool staysInside, int32_t contents) {
    result.startSolid = true;
    if (!staysInside) return;
    // Replacing the whole result also drops the plane of an earlier hit, and with fraction 0 no
    // later hit can beat it.
    result = {.allSolid = true, .startSolid = true, .fraction = 0, .contents = contents};
}

void MarkHit(TraceResult& result, float fraction, const HullSide& side, int32_t contents) {
    result.fraction = fraction;
    result.plane = B_MakePlane(side.plane.normal, side.plane.dist);
    result.surfaceFlags = side.surfaceFlags;
    result.contents = contents;
}

}  // namespace

bool CM_ClipToHull(TraceResult& result, const Move& move, std::span<const HullSide> sides, int32_t contents) {
    const HullSide* entrySide = nullptr;
    float entry = -__FLT_MAX__;
    float exit = 1;
    bool endsOutside = false;
    for (const HullSide& side : sides) {
        const float dist = side.plane.dist + move.shape.ReachAlong(side.plane.normal);
        const float before = Dot(move.start, side.plane.normal) - dist;
        const float after = Dot(move.end, side.plane.normal) - dist;
        if (before > 0) {
            // The hull lies behind all its sides, so a move that stays in front of one, or goes
            // away from it, misses the hull.
            if (after >= before || after >= kContactGap) return false;
            // The last side to be crossed is where the move enters. From 10 in front to 10 behind,
            // it stops at (10 - 0.125) / 20, about 0.494.
            if (const float fraction = (before - kContactGap) / (before - after); fraction > entry) {
                entry = fraction;
                entrySide = &side;
            }
        } else if (after > 0) {
            endsOutside = true;
            exit = std::min(exit, before / (before - after));
        }
    }
    if (!entrySide) {
        MarkInside(result, !endsOutside, contents);
        return false;
    }
    // A start already within the contact gap gives a negative fraction, which counts as a hit at
    // once.
    entry = std::max(entry, 0.0f);
    if (entry > exit || entry >= result.fraction) return false;
    MarkHit(result, entry, *entrySide, contents);
    return true;
}

void CM_ClipToBox(TraceResult& result, const Move& move, const Bounds& box, int32_t contents) {
    const HullSide sides[] = {
        {{{-1, 0, 0}, -box.mins.x}}, {{{1, 0, 0}, box.maxs.x}},   {{{0, -1, 0}, -box.mins.y}},
        {{{0, 1, 0}, box.maxs.y}},   {{{0, 0, -1}, -box.mins.z}}, {{{0, 0, 1}, box.maxs.z}},
    };
    CM_ClipToHull(result, move, sides, contents);
}

void CM_ClipToRounded(TraceResult& result, const Move& move, Vec3 centre, const RoundedBox& shape, int32_t contents) {
    // Moving one shape against another is moving a point against their sum.
    const Vec3 extents = shape.extents + move.shape.extents;
    const float radius = shape.radius + move.shape.radius;
    const auto offsetFromCore = [&](Vec3 point) {
        return point - centre - Bounds{-extents, extents}.NearestPoint(point - centre);
    };
    if (Length(offsetFromCore(move.start)) <= radius) {
        return MarkInside(result, Length(offsetFromCore(move.end)) <= radius, contents);
    }

    // The sum is convex, so the point can always go as far as the tangent plane at the nearest place.
    const Vec3 travel = move.end - move.start;
    float fraction = 0;
    for (int step = 0;; ++step) {
        Vec3 normal = offsetFromCore(move.start + travel * fraction);
        const float room = B_VecNormalize(normal) - radius - kContactGap;
        const float approach = -Dot(normal, travel);
        // Written as a negation so that a NaN ends the search too, as does a move that goes away,
        // runs alongside or stands still.
        if (!(approach > 0)) return;
        // The step limit ends slow, grazing approaches, which count as hits at the place reached.
        if (room < kCloseEnough || step == kMaxApproachSteps) {
            return MarkHit(result, fraction, {{normal, Dot(normal, centre) + shape.ReachAlong(normal)}}, contents);
        }
        // With 8 units of room and a travel of 32 towards the shape, the point may go on by 0.25
        // of the move.
        fraction += room / approach;
        if (!(fraction < result.fraction)) return;
    }
}
