#pragma once

#include <cstdint>

#include "abi/steam/provider.h"

namespace zarn::steam {

/// The module's table, filled on the first call; null for any ABI but ours.
const ZarnSteamProvider* Provider_GetTable(uint32_t abi);

}  // namespace zarn::steam
