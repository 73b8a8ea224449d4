#pragma once

#include <cstdint>

/// The results of the bot library's frame-level and loading calls.
enum BotLibError : int32_t {
    kBotLibOk,
    kBotLibNotSetUp,
    kBotLibInvalidEntity,
    kBotLibNoAreaData,
    kBotLibCannotOpenAreaFile,
    kBotLibNotAnAreaFile,
    kBotLibWrongAreaFile,  ///< Another version, or built for another map.
    kBotLibCannotReadAreaLump,
    kBotLibCannotLoadChat,
    kBotLibCannotLoadItemWeights,
    kBotLibCannotLoadItemConfig,
    kBotLibCannotLoadWeaponWeights,
    kBotLibCannotLoadWeaponConfig,
};
static_assert(kBotLibCannotLoadWeaponConfig == 12);
