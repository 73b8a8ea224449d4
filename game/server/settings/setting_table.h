#pragma once

#include <span>

#include "abi/common/cvar.h"

/// What a change of a cvar brings about, besides what its flags ask for.
enum class SettingReaction { kQuiet, kAnnounce, kRemapShaders };

struct SettingRow {
    ModuleCvarHandle* handle;
    const char* name;
    const char* defaultText;
    CvarFlags flags;
    SettingReaction reaction;
};

constexpr size_t kSettingCount = 0
#define CVAR_GROUP(flags, reaction)
#define CVAR(name, defaultText) +1
#include "game/server/settings/cvar_list.inc"
#undef CVAR
#undef CVAR_GROUP
    ;

std::span<const SettingRow, kSettingCount> G_SettingRows();

/// A CustomSettingBit for each group of cvars that differs from its defaults.
uint32_t G_CustomSettingsMask();
