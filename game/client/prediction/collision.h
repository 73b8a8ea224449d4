#pragma once

#include "abi/world/trace.h"
#include "base/math/vec3.h"

// The world as the client knows it: the map, and the solid entities of the snapshot.

/// Rebuilds the lists of solid entities and of triggers.
void CG_CollectSolidEntities();

/// The result's entity is kEntityWorld for the map, and kEntityNone when nothing was hit.
TraceResult CG_TraceWorldAndEntities(Vec3 start, Vec3 mins, Vec3 maxs, Vec3 end, int skipEntity, int mask);
inline TraceResult CG_TraceLine(Vec3 start, Vec3 end, int skipEntity, int mask) {
    return CG_TraceWorldAndEntities(start, kVecZero, kVecZero, end, skipEntity, mask);
}
int CG_ContentsWithEntities(const Vec3& point, int skipEntity);
/// Whether a solid mover stands elsewhere at the physics time than at `time`.
bool CG_SolidsMovedSince(int time);
