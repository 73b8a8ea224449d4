#pragma once

#include "tools/azbc/map/zone_graph.h"

namespace azbc {

/// Merges neighbours whose union stays compact, and then as many more as it takes to keep within the budget.
void reduceZones(ZoneGraph& graph, size_t budget);

}  // namespace azbc
