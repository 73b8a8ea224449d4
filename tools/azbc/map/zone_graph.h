#pragma once

#include "tools/azbc/map/contacts.h"
#include "tools/azbc/map/material_stats.h"
#include "tools/azbc/zones/records.h"

namespace azbc {

/// The area of a zone that was merged from leaves of several.
constexpr int32_t kSeveralAreas = -1;

/// One leaf of the map, or several that have been merged.
struct GeneratedZone {
    ZoneRecord zone;
    int32_t area = kSeveralAreas;
    float volume = 1;  ///< Of its leaves, which need not fill its box.
    MaterialStats stats;
};

/// Generated zones and where they touch.
struct ZoneGraph {
    /// Finds the contacts.
    explicit ZoneGraph(std::vector<GeneratedZone> generated);

    /// Keeps the zones that `order` lists, in that order.
    void Select(std::span<const size_t> order);

    std::vector<GeneratedZone> zones;
    ContactMaps contacts;
};

/// Grows `keep` to hold `gone`, and decides anew what it sounds like.
void mergeZoneInto(GeneratedZone& keep, const GeneratedZone& gone);

}  // namespace azbc
