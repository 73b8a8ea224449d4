#pragma once

#include "abi/bot/area_file.h"
#include "abi/bot/area_queries.h"

// Points, lines and boxes in the area tree.

/// As the entity to skip: test against no entities at all.
constexpr int kIgnoreAllEntities = -1;

/// The places of a player's origin from which its box touches `box`.
inline Bounds AAS_GrownByPresence(const Bounds& box, const Bounds& presence) {
    return {box.mins - presence.maxs, box.maxs - presence.mins};
}

/// 0 in solid.
int AAS_PointAreaNum(const Vec3& point);
/// AasPresence bits; AAS_PRESENCE_NONE in solid.
int AAS_PresenceAtPoint(Vec3 point);
/// The place of the point's area among all areas that have links, cluster by cluster; for null, their number.
int AAS_PointAreaOrdinal(const Vec3* point);

int AAS_AreaPresenceType(int area);
/// The size of the record, or 0 when nothing was written.
int AAS_AreaInfo(int area, AasAreaInfo* info);
/// The number of the area's links; 0, with a message, for a number outside the world.
int AAS_AreaReachability(int area);

/// The crouching box, with a message, for an unknown type.
Bounds AAS_PresenceBox(int presenceType);
void AAS_PresenceTypeBoundingBox(int presenceType, Vec3& mins, Vec3& maxs);

/// Whether the point lies inside all edges of the face.
bool AAS_FaceContainsPoint(int face, Vec3 point, float epsilon);
/// Null when no world is loaded.
const AasPlane* AAS_PlaneRecord(int plane);

/// Lists the areas along a line from its start, and where it enters each when `points` is not null.
int AAS_TraceAreas(const Vec3& start, const Vec3& end, int* areas, Vec3* points, int maxAreas);
/// Sweeps a player's box against the areas that it does not fit in and the entities linked into the others.
AasTrace AAS_TraceBoundingBox(Vec3 start, Vec3 end, int presenceType, int skipEntity);
/// The same straight down, past all entities.
inline AasTrace AAS_TraceDown(Vec3 start, float depth, int presenceType) {
    return AAS_TraceBoundingBox(start, start - kVecUp * depth, presenceType, kIgnoreAllEntities);
}
