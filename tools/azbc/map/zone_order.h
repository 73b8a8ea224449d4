#pragma once

#include "tools/azbc/map/zone_graph.h"

// The orders that make a generated file the same on every run and every system.

namespace azbc {

/// Whether zone `a` is written before zone `b`: the smaller first, then by their lower corners, then as they came.
bool zoneOrderLess(std::span<const GeneratedZone> zones, size_t a, size_t b);

/// The area, the preset and the material, as a text that sorts the groups.
std::string zoneGroupKey(const GeneratedZone& generated);

/// One zone for all that share a key, wherever they lie, in the order of the keys' texts.
std::vector<GeneratedZone> groupCandidatesByKey(std::span<const GeneratedZone> zones);

}  // namespace azbc
