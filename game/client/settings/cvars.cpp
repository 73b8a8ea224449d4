#include "game/client/settings/cvars.h"

#include <cstddef>
#include <string_view>

#include "base/prefetch.h"
#include "base/text/numbers.h"
#include "game/client/module/engine_calls.h"
#include "game/client/startup/startup.h"
#include "game/client/state/state.h"

#define CVAR_GROUP(flags)
// Each handle starts a cache line: the refresh of every frame reads its first words, which then share one line.
#define CVAR(name, defaultText) alignas(kCacheLineBytes) ModuleCvarHandle name;
#define RANGED_CVAR(name, defaultText, minimum, maximum) CVAR(name, defaultText)
#include "game/client/settings/cvar_list.inc"
#undef RANGED_CVAR
#undef CVAR
#undef CVAR_GROUP

namespace {

struct CvarTableRow {
    ModuleCvarHandle* handle;
    const char* name;
    const char* defaultText;
    CvarFlags flags;
    const char* minimum;  ///< Null without a range.
    const char* maximum;
};

/// Hands each row of the list to `take`.
template <typename Take>
constexpr void ListRows(Take take) {
    CvarFlags flags = 0;
#define CVAR_GROUP(groupFlags) flags = groupFlags;
#define RANGED_CVAR(name, defaultText, minimum, maximum) take({&name, #name, defaultText, flags, minimum, maximum});
#define CVAR(name, defaultText) RANGED_CVAR(name, defaultText, nullptr, nullptr)
#include "game/client/settings/cvar_list.inc"
#undef CVAR
#undef RANGED_CVAR
#undef CVAR_GROUP
}

constexpr size_t kRowCount = [] {
    size_t count = 0;
    ListRows([&](const CvarTableRow&) { ++count; });
    return count;
}();

constexpr std::array<CvarTableRow, kRowCount> kRows = [] {
    std::array<CvarTableRow, kRowCount> rows{};
    size_t count = 0;
    ListRows([&](const CvarTableRow& row) { rows[count++] = row; });
    return rows;
}();

/// The handles of the rows this many ahead are fetched while the engine compares the others, since the rest of the
/// frame has evicted them all. Each handle starts a line, which holds all that the refresh of one that has not changed
/// reads.
constexpr size_t kRefreshLookahead = 8;
static_assert(kCvarHandleRefreshedBytes <= kCacheLineBytes);

/// Changes whenever a cvar does that forces how other players look.
int ForcedLooksStamp() {
    return cg_forceModel.modificationCount + cg_enemyModel.modificationCount + cg_enemyColors.modificationCount +
           cg_teamModel.modificationCount + cg_teamColors.modificationCount;
}

int appliedLooksStamp;

}  // namespace

void CG_RegisterSettings() {
    for (const CvarTableRow& row : kRows) {
        if (row.minimum) {
            CG_SysRegisterCvarRanged(row.handle, row.name, row.defaultText, row.minimum, row.maximum, row.flags);
        } else {
            CG_SysRegisterCvar(row.handle, row.name, row.defaultText, row.flags);
        }
    }
    CG_SysSetCvar("ui_voteactive", "0");
    cgs.localServer = B_TextToInt(CG_SysCvarText("sv_running")) != 0;
    appliedLooksStamp = ForcedLooksStamp();
    for (const char* name : {"model", "headmodel"}) {
        CG_SysRegisterCvar(nullptr, name, kDefaultPlayerModel, kCvarArchive | kCvarUserInfo);
    }
}

void CG_RefreshSettings() {
    for (size_t row = 0; row < kRows.size(); ++row) {
        if (row + kRefreshLookahead < kRows.size()) B_PrefetchLine(kRows[row + kRefreshLookahead].handle);
        CG_SysRefreshCvar(kRows[row].handle);
    }
    if (appliedLooksStamp == ForcedLooksStamp()) return;
    appliedLooksStamp = ForcedLooksStamp();
    CG_RefreshAllClientInfo();
}

const ModuleCvarHandle* CG_FindSetting(const char* name) {
    for (const CvarTableRow& row : kRows) {
        if (std::string_view(name) == row.name) return row.handle;
    }
    return nullptr;
}

uint32_t CG_PackedColour(const ModuleCvarHandle& cvar) { return static_cast<uint32_t>(cvar.integer); }
