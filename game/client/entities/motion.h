#pragma once

#include "game/client/state/client_entity.h"

// Where entities are between two snapshots.

struct Placement {
    Vec3 origin;
    Vec3 angles;
};

/// Sets the entity's `drawOrigin` and `drawAngles`.
void CG_ComputeEntityLerp(ClientEntity& entity);
/// Carries something along with a mover from one time to another. Any other entity leaves it where it is.
Placement CG_ApplyMoverDelta(Placement rider, int moverNum, int fromTime, int toTime);

void CG_ResetProjectileNudge();
