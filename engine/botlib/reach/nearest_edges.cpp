/*
 * Measures how near the edges of two floors come to each other. Each end is projected across to
 * the other edge, and the ends are compared among themselves only when no projection falls within
 * an edge. Passing the same `best` for pair after pair keeps the nearest of them all, so the
 * distance returned may stem from an earlier pair.
 */
#include "engine/botlib/reach/nearest_edges.h"

#include <optional>

#include "engine/botlib/world/world.h"

namespace {

constexpr float kSameDistance = 0.5f;

/// The point of an edge across from another, when that falls between its ends. It is the nearest point only for edges
/// along an axis.
std::optional<Vec3> Project(Vec3 point, const FloorEdge& edge) {
    const auto [first, last] = edge.ends;
    const Vec3 way = last - first;
    Vec3 spot = {first.x, point.y, 0};
    if (way.x != 0) {
        const float slope = way.y / way.x;
        const float intercept = first.y - slope * first.x;
        // For an edge from (0, 0) to (64, 0) and a point at (20, 30), slope and intercept are 0
        // and the spot is (20, 0).
        spot.x = (point.x * way.x + point.y * way.y - (slope * way.x + intercept * way.y)) / way.x;
        spot.y = slope * spot.x + intercept;
    }
    spot = AAS_PointOnFloor(edge.plane, spot);
    return Dot(spot - first, spot - last) <= 0 ? std::optional(spot) : std::nullopt;
}

/// Keeps the two of the three points that lie furthest apart.
void Widen(Vec3 (&stretch)[2], Vec3 point) {
    const float toFirst = DistanceSquared(stretch[0], point);
    const float toSecond = DistanceSquared(stretch[1], point);
    // With a stretch from 0 to 10 and a point at 30, the squares are 900 and 400 against 100, so
    // the point replaces the second end.
    if (std::max(toFirst, toSecond) > DistanceSquared(stretch[0], stretch[1])) stretch[toFirst > toSecond] = point;
}

void TakeIfNearer(NearestPoints& best, Vec3 start, Vec3 end) {
    if (const float distance = Distance(start, end); distance < best.distance)
        best = {distance, {start, start}, {end, end}};
}

void Consider(NearestPoints& best, Vec3 start, Vec3 end) {
    // Against a best of 10, distances of 9.7 and 10.3 widen the stretches and leave the best at
    // 10, while 9.4 starts afresh.
    if (B_AbsFloat(Distance(start, end) - best.distance) >= kSameDistance) return TakeIfNearer(best, start, end);
    Widen(best.starts, start);
    Widen(best.ends, end);
}

}  // namespace

float AAS_NearestEdgePoints(const FloorEdge& from, const FloorEdge& to, NearestPoints& best) {
    bool sideBySide = false;
    for (const Vec3 start : from.ends) {
        if (const std::optional<Vec3> end = Project(start, to)) {
            Consider(best, start, *end);
            sideBySide = true;
        }
    }
    for (const Vec3 end : to.ends) {
        if (const std::optional<Vec3> start = Project(end, from)) {
            Consider(best, *start, end);
            sideBySide = true;
        }
    }
    if (sideBySide) return best.distance;
    for (const Vec3 start : from.ends) {
        for (const Vec3 end : to.ends) TakeIfNearer(best, start, end);
    }
    return best.distance;
}

FloorEdge AAS_FloorEdge(const AasFace& face, int signedEdge) {
    const int edge = std::abs(signedEdge);
    // The result refers to the world's own plane, so it must not outlive the loaded world.
    return {{aasWorld->EdgeStart(edge), aasWorld->EdgeEnd(edge)}, aasWorld->planes[face.plane]};
}
