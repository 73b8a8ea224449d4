#pragma once

#include "game/server/entities/entity.h"

/// Turns a map entity into an item, unless the game type or the settings leave it out.
void G_SpawnMapItem(GameEntity& entity, const ItemRecord& item);
void G_SpawnForcedItem(GameEntity& entity, const ItemRecord& item);
/// Settles a new item on the floor.
void FinishSpawningItem(GameEntity& entity);
/// Brings back an item that was taken, or one of its team.
void RespawnItem(GameEntity& entity);
void G_RespawnKeys(DoorKey key);
