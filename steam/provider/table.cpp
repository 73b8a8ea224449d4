/*
 * Fills the module's table on first use and hands out a pointer to it, with one assignment for
 * each slot in the shared list.
 */
#include "steam/provider/table.h"

#include "base/text/text.h"
#include "steam/provider/slots.h"
#include "steam/provider/state.h"

namespace zarn::steam {

namespace {

constexpr const char* kName = "Zarn-Steam";
constexpr const char* kVersion = "0.3.0";

void fillProviderTable(ZarnSteamProvider& table) {
    table = ZarnSteamProvider{};
    table.size = sizeof(table);
    table.abi = ZARN_STEAM_ABI;
    table.info.size = sizeof(table.info);
    table.info.abi = ZARN_STEAM_ABI;
    B_strncpyz(table.info.name, kName);
    B_strncpyz(table.info.version, kVersion);

#define ZARN_STEAM_FILL_SLOT(slot) table.slot = slot;
    ZARN_STEAM_PROVIDER_SLOTS(ZARN_STEAM_FILL_SLOT)
#undef ZARN_STEAM_FILL_SLOT
}

}  // namespace

const ZarnSteamProvider* Provider_GetTable(uint32_t abi) {
    if (abi != ZARN_STEAM_ABI) return nullptr;
    ZarnSteamProvider& table = Provider_Table();
    // A zero size marks an unfilled table. Filling it again would wipe the capability mask
    // published since.
    if (table.size == 0) fillProviderTable(table);
    return &table;
}

}  // namespace zarn::steam
