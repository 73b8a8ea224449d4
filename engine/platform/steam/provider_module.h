#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "abi/steam/provider.h"

// Finding the provider's library, and judging the table that it offers.

/// Whether the system will not search for the file: it has a drive, a server or, where there are no drives, a root.
bool SteamProvider_IsAbsolutePath(std::string_view path);
/// The library that com_steamProvider names. A bare name lies beside the program; any other relative path is refused.
std::optional<std::string> SteamProvider_ResolveLibraryPath(std::string_view setting);

/// Whether the table is of our ABI and has what every provider must have.
bool SteamProvider_IsCompatible(const ZarnSteamProvider* table);
/// Keeps the capabilities whose every slot lies within the table and is filled. So whoever finds a bit set may call
/// its slots without looking further.
uint64_t SteamProvider_MaskCapabilities(const ZarnSteamProvider& table, uint64_t claimed);

/// The table of the running provider if it has one of the capabilities; otherwise null.
const ZarnSteamProvider* SteamProvider_TableWith(uint64_t anyOf);
/// Why SteamProvider_TableWith gave none: ZARN_STEAM_UNSUPPORTED, or ZARN_STEAM_UNAVAILABLE without a provider.
int32_t SteamProvider_Refusal();
