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
/// Gives an entity the box, the type and the touch of an item.
void G_ShapeItem(GameEntity& entity, const ItemRecord& item);
/// Takes the item out of sight and out of reach.
void G_HideItem(GameEntity& entity);
/// Plays a sound of an item's return to every client; with `isLocal`, only around the point.
void G_RespawnSound(Vec3 origin, const char* sound, bool isLocal);

constexpr char kPowerupRespawnSound[] = "sound/items/poweruprespawn.wav";
constexpr float kItemRadius = 15;
constexpr float kFlagTop = 35;
constexpr Vec3 kItemMins = Splat(-kItemRadius);
constexpr Vec3 G_ItemMaxs(bool isFlag) { return {kItemRadius, kItemRadius, isFlag ? kFlagTop : kItemRadius}; }
