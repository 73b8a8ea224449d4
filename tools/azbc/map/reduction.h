#pragma once

#include "tools/azbc/map/zone_graph.h"

namespace azbc {

/// How well two neighbours must fit together to be merged.
struct MergeLimits {
    float minContactRatio;  ///< Of their shared area to their faces.
    float maxBoxToUnion;    ///< Of the box around both to the space that their boxes fill.
    float maxBoxToVolume;   ///< Of that box to the volume of their leaves.
};

/// Merges that keep the zones compact, tried whatever the budget.
constexpr MergeLimits kStrictSeries[] = {
    {0.90f, 1.02f, 1.06f}, {0.75f, 1.06f, 1.15f}, {0.60f, 1.12f, 1.30f}, {0.48f, 1.18f, 1.45f}, {0.40f, 1.24f, 1.60f},
};
/// Looser merges, tried only while there are more zones than the budget allows.
constexpr MergeLimits kBudgetSeries[] = {
    {0.35f, 1.40f, 2.00f}, {0.28f, 1.65f, 2.75f}, {0.20f, 2.00f, 4.00f}, {0.12f, 2.60f, 6.50f}, {0.06f, 3.50f, 12.0f},
};

/// How good a merge of two neighbours would be, if they may be merged at all.
std::optional<float> scoreZoneMerge(const GeneratedZone& a, const GeneratedZone& b, const ZoneContact& contact,
                                    const MergeLimits& limits);

/// Merges neighbours whose union stays compact, and then as many more as it takes to keep within the budget.
void reduceZones(ZoneGraph& graph, size_t budget);

}  // namespace azbc
