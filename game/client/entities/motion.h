#pragma once

#include "game/client/state/client_entity.h"

// Where entities are between two snapshots.

struct Placement {
    Vec3 origin;
    Vec3 angles;
};

/// Sets the entity's `drawOrigin` and `drawAngles`.
void CG_ComputeEntityLerp(ClientEntity& entity);
/// Takes the trajectories of a newer state of the entity into its path. `continues` is false for a state that does not
/// follow on from the one before, which then starts the path afresh.
void CG_FollowMoverPath(ClientEntity& entity, const entityState& newer, bool continues);
/// How far a mover goes and turns from one time to another, along the way that it has come. Zero for any other entity.
Placement CG_MoverDisplacement(int moverNum, int fromTime, int toTime);
/// Carries something along with a mover from one time to another. Any other entity leaves it where it is.
Placement CG_ApplyMoverDelta(Placement rider, int moverNum, int fromTime, int toTime);

void CG_ResetProjectileNudge();
