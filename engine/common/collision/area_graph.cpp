/*
 * Counts the openers of each area pair and floods through open pairs to give joined areas the same
 * group number, which makes Connected a single comparison.
 */
#include "engine/common/collision/area_graph.h"

#include <algorithm>

namespace {

constexpr int kNoGroup = -1;

}  // namespace

AreaGraph::AreaGraph(int areaCount) : openers_(areaCount * areaCount), groups_(areaCount) { Regroup(); }

void AreaGraph::SetPortalOpen(int first, int second, bool open) {
    int32_t& openers = Openers(first, second);
    openers = open ? openers + 1 : std::max(openers - 1, 0);
    Regroup();
}

int32_t& AreaGraph::Openers(int first, int second) {
    // Ordering the pair gives both directions one shared counter.
    return openers_[std::min(first, second) * AreaCount() + std::max(first, second)];
}

void AreaGraph::Flood(int area, int group) {
    if (groups_[area] != kNoGroup) return;
    groups_[area] = group;
    for (int other = 0; other < AreaCount(); ++other) {
        if (Openers(area, other) > 0) Flood(other, group);
    }
}

void AreaGraph::Regroup() {
    std::fill(groups_.begin(), groups_.end(), kNoGroup);
    // Ascending order makes the lowest area name the group: with three areas and only 0 and 2
    // joined, the groups are 0, 1, 0.
    for (int area = 0; area < AreaCount(); ++area) Flood(area, area);
}
