#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "abi/steam/records.h"

// Building the records that tell the host what happened. Each is sent at once and lives only during the call.

namespace zarn::steam {

/// A zeroed event of the type with its size, result and first id set.
ZarnSteamEvent NewEvent(uint32_t type, int32_t result, uint64_t id1 = 0);
/// Copies what fits in the field, terminated.
void SetText(std::span<char> field, std::string_view text);
/// Whether the host takes events at all.
bool HostTakesEvents();
void SendEvent(const ZarnSteamEvent& event);

/// An event that carries no more than its ids and texts; a null text is empty.
void providerEmitEvent(uint32_t type, int32_t result, uint64_t id1, const char* text1, const char* text2);
/// A Workshop item's notice, with where the item lies when Steam knows. Notices about other applications are dropped.
void providerEmitInstallEvent(uint32_t type, int32_t result, uint32_t appId, uint64_t itemId);

/// Sends a line to the host's log.
void providerLog(int32_t level, const char* text);

}  // namespace zarn::steam
