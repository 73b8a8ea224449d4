#pragma once

#include "game/server/entities/entity.h"

/// Whether a Freeze Tag match is being played.
bool G_FreezeTagLive();
void G_FreezePlayer(GameEntity& player, MeansOfDeath means);
/// Destroys a frozen body, whose player then waits to respawn.
void G_FrozenRelease(GameEntity& player);
/// One command of a frozen player.
void G_ThawThink(GameEntity& player, int msec);
bool G_IsFrozen(const GameEntity& entity);
/// A frozen body loses no health, but the hazards of the map destroy it.
void G_HurtFrozenBody(GameEntity& player, MeansOfDeath means);
/// Breaks the ice of a frozen player, if it is one, and starts a new life.
void G_ThawAndRespawn(GameEntity& player);
