#pragma once

#include "abi/game/weapons.h"
#include "game/server/entities/entity.h"

void G_GiveStartingInventory(GameEntity& player);
void G_SelectStartWeapon(GameEntity& player);
/// Freeze Tag: resets what the settings say is reset between rounds.
void G_ResetRoundInventory(GameEntity& player);
/// The weapon's g_startingAmmo cvar.
int G_StartingAmmo(int weapon);
