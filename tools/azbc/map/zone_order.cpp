/*
 * Gives zones an order and a grouping that do not depend on chance. Groups live in a sorted map,
 * so they come out by key, while members are merged in the order of the input.
 */
#include "tools/azbc/map/zone_order.h"

#include <map>
#include <tuple>

#include "tools/azbc/messages.h"

namespace azbc {

bool zoneOrderLess(std::span<const GeneratedZone> zones, size_t a, size_t b) {
    const auto key = [&](size_t index) {
        const Bounds& box = zones[index].zone.bounds;
        // The index comes last, so two zones with identical boxes still have a definite order.
        return std::tuple(clampedVolume(box), box.mins.x, box.mins.y, box.mins.z, index);
    };
    return key(a) < key(b);
}

std::string zoneGroupKey(const GeneratedZone& generated) {
    return Join(generated.area, ":", unsigned{generated.zone.preset}, ":", unsigned{generated.zone.material});
}

std::vector<GeneratedZone> groupCandidatesByKey(std::span<const GeneratedZone> zones) {
    // Keys compare byte by byte, so "-1:…" comes before "0:…", and "10:…" before "1:…".
    std::map<std::string, GeneratedZone> groups;
    for (const GeneratedZone& zone : zones) {
        const auto [group, isNew] = groups.try_emplace(zoneGroupKey(zone), zone);
        // Merging may change the group's preset or material, but its key stays that of its first
        // zone, so later zones still find it.
        if (!isNew) mergeZoneInto(group->second, zone);
    }
    std::vector<GeneratedZone> merged;
    merged.reserve(groups.size());
    for (auto& [key, zone] : groups) merged.push_back(std::move(zone));
    return merged;
}

}  // namespace azbc
