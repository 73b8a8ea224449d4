#pragma once

#include "game/server/entities/entity.h"

/// A fresh entity. Raises the game's error when all are taken.
GameEntity& G_Spawn();
/// Marks a slot as in use.
void G_InitEntity(GameEntity& entity);
/// Unlinks the entity and, unless it is `neverFree`, frees it. Also serves as a `think`.
void G_ReleaseEntity(GameEntity& entity);
/// Whether a slot below the entity count is free.
bool G_HasFreeEntity();
/// Whether G_Spawn would succeed.
bool G_CanSpawnEntity();

/// Runs the `frameAction`, then the `think` if its time has come.
void G_RunEntityThink(GameEntity& entity);
/// Lists every slot on the console.
void G_PrintEntitySlots();
