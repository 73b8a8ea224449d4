#pragma once

#include <cstdint>

#include "abi/world/contents.h"

/// r_liquid from which slime and lava get the liquid passes too, and not only water.
constexpr int kLiquidEveryKind = 2;

/// Whether a surface of these contents gets the liquid passes under r_liquid `mode`.
constexpr bool R_LiquidContentsMatch(int32_t contentFlags, int mode) {
    if (mode <= 0) return false;
    if (contentFlags & kContentsWater) return true;
    return mode >= kLiquidEveryKind && (contentFlags & (kContentsLava | kContentsSlime));
}
