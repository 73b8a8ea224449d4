#pragma once

#include <cstdint>

#include "abi/steam/flat_api.h"

// Binding the library's exports, and what the bound set makes possible.

namespace zarn::steam {

struct ProviderState;

/// Looks up an export by name; null when the library lacks it.
using ExportLookup = void* (*)(void* library, const char* name);

/// Fills every pointer of the table, null where the library lacks the export.
void bindSteamApi(SteamFlatApi& api, void* library, ExportLookup lookup);

/// The client's part of the mask, from the interfaces that start fetched and the exports bound.
uint64_t providerCapabilities(const ProviderState& state);
/// The Workshop bits of the active Workshop interface.
uint64_t providerUgcCapabilities(const ProviderState& state);
/// Whether the exports that every game server needs are bound.
bool providerGameServerFunctionsPresent(const SteamFlatApi& api);
/// The game server's part of the mask.
uint64_t providerGameServerCapabilities(const SteamFlatApi& api);

}  // namespace zarn::steam
