#pragma once

#include <cstdint>

#include "abi/steam/codes.h"
#include "abi/steam/flat_api.h"

namespace zarn::steam {

/// A Steam call that answered yes or no.
constexpr int32_t OkWhen(bool done) { return done ? ZARN_STEAM_OK : ZARN_STEAM_FAILED; }
/// An asynchronous request: its answer follows when Steam gave it a call handle.
constexpr int32_t PendingWhen(SteamCallHandle call) { return call ? ZARN_STEAM_PENDING : ZARN_STEAM_FAILED; }

}  // namespace zarn::steam
