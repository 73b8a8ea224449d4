#pragma once

#include "game/server/entities/entity.h"

bool G_QuadHogActive();
/// Puts the quad on the map when it is nowhere.
void G_QuadHogSpawn();

// These give away the position of the carrier from time to time, and do nothing to other players.
void G_QuadHogPingTick(GameEntity& player, int msec);
void G_NeutralFlagPingTick(GameEntity& player, int msec);
/// These do so at once.
void G_QuadHogPing(GameEntity& player);
void G_NeutralFlagPing(GameEntity& player);
/// Launches a quad that announces its taker, and soon vanishes without one.
GameEntity& G_QuadHogLaunch(Vec3 origin, Vec3 velocity);
