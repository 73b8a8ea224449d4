#pragma once

#include "game/server/entities/entity.h"

constexpr char kKamikazeTimerClass[] = "kamikaze timer";

/// The `dieAction` of a player.
void G_PlayerDie(GameEntity& self, GameEntity& inflictor, GameEntity& attacker, int damage, MeansOfDeath means);
/// The `dieAction` of a corpse.
void G_BodyDie(GameEntity& self, GameEntity& inflictor, GameEntity& attacker, int damage, MeansOfDeath means);
void G_GibBody(GameEntity& body);

/// Drops the player's powerups, flags and weapon.
void G_TossPlayerItems(GameEntity& player);
void G_TossSkulls(GameEntity& player);
