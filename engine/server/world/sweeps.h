#pragma once

#include "abi/game/shared_entity.h"
#include "abi/world/trace.h"
#include "base/math/bounds.h"

// Collision against the map together with the entities that are linked into it.

/// A shape on its way from one point to another.
struct Sweep {
    Vec3 start;
    Vec3 end;
    Bounds shape;
    int mask;  ///< The contents that stop it.
    bool capsule = false;
};

/// The pass entity and the entities that it owns are not hit.
TraceResult SV_SweepWorld(const Sweep& sweep, int passEntity);
/// Against one entity alone.
TraceResult SV_SweepEntity(const Sweep& sweep, int entity);

int SV_PointContents(Vec3 point, int passEntity);
/// Whether a box touches the entity's own shape, whatever its contents.
bool SV_BoxTouchesEntity(const Bounds& box, const SharedEntity& entity);
