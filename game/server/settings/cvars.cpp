#include "game/server/settings/cvars.h"

#include <array>

#include "abi/common/version.h"
#include "base/prefetch.h"
#include "game/server/settings/setting_table.h"
#include "game/shared/movement/settings_table.h"

#define CVAR_GROUP(flags, reaction)
// Each handle starts a cache line: the refresh of every frame reads its first words, which then share one line.
#define CVAR(name, defaultText) alignas(kCacheLineBytes) ModuleCvarHandle name;
#include "game/server/settings/cvar_list.inc"
#undef CVAR
#undef CVAR_GROUP

namespace {

constexpr std::array<SettingRow, kSettingCount> kRows = [] {
    std::array<SettingRow, kSettingCount> rows{};
    size_t count = 0;
    SettingRow group{};
#define CVAR_GROUP(groupFlags, groupReaction) group = {.flags = groupFlags, .reaction = SettingReaction::groupReaction};
#define CVAR(name, defaultText) rows[count++] = {&name, #name, defaultText, group.flags, group.reaction};
#include "game/server/settings/cvar_list.inc"
#undef CVAR
#undef CVAR_GROUP
    return rows;
}();

}  // namespace

std::span<const SettingRow, kSettingCount> G_SettingRows() { return kRows; }
