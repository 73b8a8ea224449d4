#pragma once

#include "game/server/entities/actions.h"

/// How long a player can hold its breath.
constexpr int kAirSupplyMsec = 12000;

/// Whether the player stands in lava or slime.
bool G_IsFrying(const GameEntity& player);
/// One frame of drowning and burning.
void G_LiquidEffects(GameEntity& player);
