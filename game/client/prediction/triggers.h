#pragma once

#include <span>

#include "base/math/bounds.h"
#include "game/client/state/state.h"

/// The snapshot that prediction starts from and collides with.
const SnapshotRecord& CG_PhysicsSnapshot();
/// Its items, jump pads and teleporters.
std::span<const entityState> CG_TriggerEntities();
/// Whether the entity has the shape of one of the map's inline models.
bool CG_IsBrushEntity(const entityState& state);

/// Does to `cg.predicted` what the server will do for all that the player's box touches.
void CG_PredictTriggerTouches(const Bounds& box);
