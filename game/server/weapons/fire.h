#pragma once

#include "game/server/entities/entity.h"

void G_FireClientWeapon(GameEntity& shooter);
/// Whether the gauntlet reaches something that can be hurt, which it notes in `targetEntity`.
bool G_CheckGauntletTarget(GameEntity& shooter);
/// Whether hurting the target counts toward the attacker's accuracy.
bool G_IsAccuracyHit(const GameEntity& target, const GameEntity& attacker);
/// The point in whole numbers, rounded toward a reference so that it stays out of the wall that it lies on.
Vec3 G_SnapTowards(Vec3 point, Vec3 reference);
