#pragma once

#include "abi/bot/area_file.h"

/// An edge of a floor, and the floor's plane.
struct FloorEdge {
    Vec3 ends[2];
    const AasPlane& plane;
};

/// Where two floors come nearest: a stretch on each, which is one point unless they run side by side.
struct NearestPoints {
    float distance = 999999;
    Vec3 starts[2] = {};
    Vec3 ends[2] = {};

    Vec3 Start() const { return (starts[0] + starts[1]) * 0.5f; }
    Vec3 End() const { return (ends[0] + ends[1]) * 0.5f; }
};

/// The point of a floor's plane over or under another.
inline Vec3 AAS_PointOnFloor(const AasPlane& floor, Vec3 point) {
    return {point.x, point.y, (floor.dist - floor.normal.x * point.x - floor.normal.y * point.y) / floor.normal.z};
}

/// Improves `best` with a pair of edges, and returns its distance.
float AAS_NearestEdgePoints(const FloorEdge& from, const FloorEdge& to, NearestPoints& best);

/// An edge of a face of the world.
FloorEdge AAS_FloorEdge(const AasFace& face, int signedEdge);
