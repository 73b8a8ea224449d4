#pragma once

#include <optional>

#include "game/server/clients/spawn_points.h"

void G_SpawnDomPoint(GameEntity& entity);
/// Tells the clients how many points each team owns.
void G_DomFrame();
/// A spawn point near a point that the player's team owns.
std::optional<SpawnPlace> G_DomSelectSpawn(const GameEntity& player);
/// Rewards a kill near a point that the attacker's team owns.
void G_DomDefenceBonus(GameEntity& attacker, const GameEntity& target);
