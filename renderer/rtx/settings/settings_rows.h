#pragma once

#include <span>

#include "abi/common/cvar.h"

struct CvarRow;

// The settings of the ray-traced module: its tracer settings, the fog mode, and the shared settings it registers
// its own way.

/// Fog evaluation: 0 the lookup table, 1 analytic.
extern CvarRecord* r_fogMode;

/// The tracer's settings, in their order.
std::span<const CvarRow> rtx_settings_rows();
/// The other settings that no other module registers.
std::span<const CvarRow> rtx_own_rows();
/// The shared rows that this module registers differently, and those it does not offer.
std::span<const CvarRow> rtx_changed_rows();
