#pragma once

#include <span>

#include "game/server/entities/actions.h"

/// Touches the triggers and items that the player stands in.
void G_TouchNearby(GameEntity& player);
/// Touches the entities that the player has run into.
void G_TouchBumped(GameEntity& player, std::span<const int> entityNumbers);
