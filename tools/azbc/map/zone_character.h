#pragma once

#include "tools/azbc/map/material_stats.h"

namespace azbc {

/// Decides what a generated zone sounds like, from its box and its surroundings: sets its material, preset, flags,
/// gains and transition.
void deriveZoneCharacter(AudioZoneProperties& zone, const MaterialStats& stats);

}  // namespace azbc
