#pragma once

#include <optional>

#include "abi/bot/weapons.h"
#include "engine/botlib/support/memory.h"

/// Every weapon slot by number, each with its projectile filled in.
using WeaponConfig = BotVector<WeaponInfo>;

/// None after an error.
std::optional<WeaponConfig> BotWeapon_ReadConfig(const char* fileName);
