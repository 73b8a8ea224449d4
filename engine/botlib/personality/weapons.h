#pragma once

#include "abi/bot/botlib_error.h"
#include "abi/bot/weapons.h"

// What each weapon does, and which one a bot likes best.

BotLibError BotWeapon_Setup();
void BotWeapon_Shutdown();

/// A handle, or 0.
int BotWeapon_NewState();
void BotWeapon_ReleaseState(int handle);
BotLibError BotWeapon_ReadWeightFile(int handle, const char* fileName);

/// 0 when no weapon weighs more than nothing.
int BotWeapon_ChooseBest(int handle, const int* inventory);
/// Leaves the record alone when there is no such weapon slot.
void BotWeapon_Info(int handle, int weapon, WeaponInfo& info);
