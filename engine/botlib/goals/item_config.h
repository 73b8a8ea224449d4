#pragma once

#include <optional>

#include "abi/bot/weapons.h"
#include "base/math/bounds.h"
#include "engine/botlib/support/memory.h"

constexpr size_t kItemClassNameSize = 32;

/// One kind of item. Members are named as the fields of the file.
struct ItemInfo {
    char classname[kItemClassNameSize];
    char name[kBotConfigTextSize];
    char model[kBotConfigTextSize];
    int32_t modelindex;
    int32_t type;
    int32_t index;
    float respawntime;  ///< In seconds.
    Vec3 mins;
    Vec3 maxs;

    Bounds Box() const { return {mins, maxs}; }
};

using ItemConfig = BotVector<ItemInfo>;

/// None after an error.
std::optional<ItemConfig> BotGoal_ReadItemConfig(const char* fileName);
