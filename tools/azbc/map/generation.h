#pragma once

#include "tools/azbc/map/bsp_data.h"
#include "tools/azbc/map/material_map.h"
#include "tools/azbc/zones/records.h"

namespace azbc {

/// At most `budget` zones for a map, smallest first, with portals between them. Their priorities are negative, so that
/// a zone written by hand wins wherever it overlaps them.
std::vector<ZoneRecord> generateZonesFromBsp(const BspData& map, size_t budget, std::span<const MaterialRule> rules);

}  // namespace azbc
