#pragma once

#include "game/server/entities/entity.h"

/// An item in flight, which expires if nobody takes it.
GameEntity& G_LaunchItem(const ItemRecord& item, Vec3 origin, Vec3 velocity);
/// Throws an item from a player, some degrees off its yaw.
GameEntity& G_DropItem(GameEntity& player, const ItemRecord& item, float yawOffset);
/// One frame of an item, or of anything else that `isPushable`.
void G_ItemRunFrame(GameEntity& entity);

/// Starts an item falling from a point.
void G_SetItemFlying(GameEntity& entity, Vec3 origin, Vec3 velocity);
/// Along a yaw, and upward by about `lift`.
Vec3 G_TossVelocity(float yaw, float lift);
/// With g_dropDamagedHealth, scatters the health that a player has just lost.
void G_DropDamagedHealth(const GameEntity& target, const GameEntity& attacker, int amount);
inline bool G_IsDropped(const GameEntity& entity) { return entity.entityFlags & kFlagDroppedItem; }
