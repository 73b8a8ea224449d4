#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/math/scalar.h"

/// How long a download may take, and how long Steam may take to act on a subscription.
constexpr int kWorkshopTimeoutMsec = 30 * 60 * 1000;

constexpr bool HasPassed(int now, int start, int msec) { return B_WrappingSub(now, start) >= msec; }

/// The item's kSteamItem bits; nothing when the provider does not answer.
std::optional<uint32_t> Workshop_ItemState(uint64_t item);
/// Empty when the provider names none.
std::string Workshop_InstallFolder(uint64_t item);

/// Whether the client is downloading the items that a server needs.
bool Workshop_ConnectionIsDownloading();
