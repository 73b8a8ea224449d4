#pragma once

#include "game/server/entities/entity.h"

/// Whether a Freeze Tag match is being played.
bool G_FreezeTagLive();
void G_FreezePlayer(GameEntity& player, MeansOfDeath means);
/// Destroys a frozen body, whose player then waits to respawn.
void G_FrozenRelease(GameEntity& player);
/// One command of a frozen player.
void G_ThawThink(GameEntity& player, int msec);
