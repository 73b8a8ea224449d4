#pragma once

#include "game/server/entities/entity.h"

constexpr char kMineClass[] = "prox mine";
constexpr char kHookClass[] = "hook";

// Each gives the missile. The shooter need not be a player.
GameEntity& G_FireGrenade(GameEntity& shooter, Vec3 start, Vec3 direction);
GameEntity& G_FireRocket(GameEntity& shooter, Vec3 start, Vec3 direction);
GameEntity& G_FirePlasma(GameEntity& shooter, Vec3 start, Vec3 direction);
GameEntity& G_FireVOZ(GameEntity& shooter, Vec3 start, Vec3 direction);
GameEntity& G_FireMine(GameEntity& shooter, Vec3 start, Vec3 direction);
GameEntity& G_FireHook(GameEntity& shooter, Vec3 start, Vec3 direction);

/// One frame of flight.
void G_AdvanceMissile(GameEntity& missile);
/// Explodes the missile where it is.
void G_DetonateMissile(GameEntity& missile);
