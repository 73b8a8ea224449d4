#pragma once

#include <optional>

#include "game/server/entities/entity.h"

/// With angles, the player also leaves along them.
void G_TeleportPlayer(GameEntity& player, Vec3 destination, std::optional<Vec3> angles);

// The two uses of the portal holdable.
void G_DropPortalDestination(GameEntity& player);
void G_DropPortalSource(GameEntity& player);
