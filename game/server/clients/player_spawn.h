#pragma once

#include "game/server/entities/entity.h"

/// Starts a new life, or waits as a spectator while no spawn point is free.
void G_SpawnClient(GameEntity& player);
/// In the round modes, where a latecomer watches until the next round.
void G_SpawnForRound(GameEntity& player);
/// Holds the player's fire while a round counts down.
void G_SpawnWithHold(GameEntity& player);
void G_RespawnDeadPlayer(GameEntity& player);
/// Turns the player's view, whatever its commands say.
void G_ApplyViewAngles(GameEntity& player, Vec3 angles);
