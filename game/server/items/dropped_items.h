#pragma once

#include "game/server/entities/entity.h"

/// An item in flight, which expires if nobody takes it.
GameEntity& G_LaunchItem(const ItemRecord& item, Vec3 origin, Vec3 velocity);
/// Throws an item from a player, some degrees off its yaw.
GameEntity& G_DropItem(GameEntity& player, const ItemRecord& item, float yawOffset);
/// One frame of an item, or of anything else that `isPushable`.
void G_ItemRunFrame(GameEntity& entity);
