#pragma once

#include "abi/world/trace.h"
#include "game/server/entities/actions.h"

/// Sticks a flying mine to what it has struck.
void G_MineImpact(GameEntity& mine, const TraceResult& trace, GameEntity& other);
/// Explodes a mine at once, as when a mover runs into it.
void G_SetOffMine(GameEntity& mine);
/// Removes the mine that sticks to a player, if there is one.
void G_DiscardCarriedMine(GameEntity& player);
/// The trigger box that an armed mine puts around itself.
bool G_IsMineTrigger(const GameEntity& entity);
