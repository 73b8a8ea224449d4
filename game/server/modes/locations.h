#pragma once

#include <span>

#include "game/server/entities/entity.h"

/// The nearest target_location in sight, or null. Its `health` is its number.
GameEntity* G_NearestLocation(const GameEntity& entity);
/// False without one.
bool G_LocationText(const GameEntity& entity, std::span<char> out);
/// Sends the team overlay when it is due.
void G_SendTeamInfo();
