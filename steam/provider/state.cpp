/*
 * Holds the module's single state record and its table as file-local objects; the capability mask
 * is written to both.
 */
#include "steam/provider/state.h"

namespace zarn::steam {

namespace {

ProviderState state;
ZarnSteamProvider table;

}  // namespace

ProviderState& Provider() { return state; }

void Provider_Reset() { state = ProviderState{}; }

ZarnSteamProvider& Provider_Table() { return table; }

void Provider_PublishCapabilities(uint64_t capabilities) {
    state.capabilities = capabilities;
    table.info.capabilities = capabilities;
}

}  // namespace zarn::steam
