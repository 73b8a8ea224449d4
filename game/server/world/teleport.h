#pragma once

#include <optional>

#include "game/server/entities/entity.h"

/// With angles, the player also leaves along them.
void G_TeleportPlayer(GameEntity& player, Vec3 destination, std::optional<Vec3> angles);

// The two uses of the portal holdable.
void G_DropPortalDestination(GameEntity& player);
void G_DropPortalSource(GameEntity& player);

constexpr float kTeleportExitSpeed = 400;
/// One of the teleporter's targets. Prints why and gives null when there is none.
const GameEntity* G_TeleporterExit(const GameEntity& teleporter);
/// Sends the player to one of them.
void G_UseTeleporter(const GameEntity& teleporter, GameEntity& player);
