#pragma once

#include "abi/game/weapons.h"
#include "game/server/entities/entity.h"

/// Whether the client is one of the infected of Red Rover, who have only the gauntlet.
bool G_IsInfected(const GameClient& client);
/// Whether the warm-up hands out every weapon of the map.
bool G_WarmupGivesArsenal();
void G_GiveStartingInventory(GameEntity& player);
void G_SelectStartWeapon(GameEntity& player);
/// Freeze Tag: resets what the settings say is reset between rounds.
void G_ResetRoundInventory(GameEntity& player);
/// The weapon's g_startingAmmo cvar.
int G_StartingAmmo(int weapon);
/// Whether g_startingWeapons lists the weapon.
bool G_IsStartingWeapon(int weapon);
