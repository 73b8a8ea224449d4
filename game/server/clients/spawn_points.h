#pragma once

#include <optional>

#include "game/server/entities/entity.h"

/// Where a player appears.
struct SpawnPlace {
    GameEntity* spot;
    Vec3 origin;
    Vec3 angles;
};

/// A spawn lifts the player this far above its point.
constexpr float kSpawnLift = 9;

/// By the rules of the game type. Nothing while every point is too close to somebody.
std::optional<SpawnPlace> G_SelectClientSpawnPoint(GameEntity& player);
/// Any deathmatch point, preferring those far from the players.
std::optional<SpawnPlace> G_SpawnAtDefault();
/// One of the points furthest from a place. A map without any raises the game's error.
SpawnPlace G_SpawnSpotAwayFrom(const GameEntity* player, Vec3 avoidPoint);

void G_SpawnDeathmatchSpot(GameEntity& spot);
void G_SpawnPlayerStart(GameEntity& spot);
