/*
 * Builds the zones of a map, starting with one for each usable leaf. reduceZones then works on the
 * graph with the budget, after which the zones are sorted, named and given priorities. Portals
 * come last because they refer to zones by position, and any later reordering would make them
 * point at the wrong ones.
 */
#include "tools/azbc/map/generation.h"

#include <numeric>

#include "tools/azbc/map/portals.h"
#include "tools/azbc/map/reduction.h"
#include "tools/azbc/map/zone_character.h"
#include "tools/azbc/map/zone_order.h"
#include "tools/azbc/messages.h"

namespace azbc {
namespace {

/// The priority of the smallest zone; each larger one has one less. Water wins over the air whose box overlaps it.
constexpr int32_t kGeneratedPriority = -2048;
constexpr int32_t kGeneratedUnderwaterPriority = -600;

std::vector<GeneratedZone> ZonesOfLeaves(const BspData& map, std::span<const MaterialRule> rules) {
    std::vector<GeneratedZone> zones;
    for (const BspLeaf& leaf : map.leaves) {
        Bounds box = AudioZone_OrderBounds(leaf.box.ToBounds());
        // Where a leaf lies outside the world, clipping turns its box inside out; the negative
        // size then fails isRoomy.
        if (map.worldBounds) box = {Max(box.mins, map.worldBounds->mins), Min(box.maxs, map.worldBounds->maxs)};
        if (leaf.cluster < 0 || !isRoomy(box)) continue;

        GeneratedZone& generated = zones.emplace_back();
        generated.zone.bounds = box;
        generated.area = leaf.area;
        generated.volume = clampedVolume(box);
        // The centre is that of the clipped box, and it decides which liquids count. The stats
        // must be complete before the character is derived from them.
        generated.stats = collectLeafMaterialStats(map, rules, leaf, box.Center());
        deriveZoneCharacter(generated.zone, generated.stats);
    }
    return zones;
}

void finalizeGeneratedZones(ZoneGraph& graph) {
    std::vector<size_t> order(graph.zones.size());
    std::iota(order.begin(), order.end(), 0);
    // Indices are sorted instead of zones, because the comparison reads graph.zones, which must
    // stay put until Select.
    std::ranges::sort(order, [&](size_t a, size_t b) { return zoneOrderLess(graph.zones, a, b); });
    graph.Select(order);

    int32_t position = 0;
    for (GeneratedZone& generated : graph.zones) {
        ZoneRecord& zone = generated.zone;
        // The position keeps names apart where area and preset repeat.
        zone.name = Join("auto-a", generated.area, "-", kEnvironmentPresetNames[zone.preset], "-", position);
        // Position 3 gives -2051 in air and -603 under water. Water stays ahead of air as long as
        // its position is less than 1448 further on.
        zone.priority = (zone.flags & kZoneUnderwater ? kGeneratedUnderwaterPriority : kGeneratedPriority) - position;
        ++position;
    }
}

}  // namespace

std::vector<ZoneRecord> generateZonesFromBsp(const BspData& map, size_t budget, std::span<const MaterialRule> rules) {
    ZoneGraph graph(ZonesOfLeaves(map, rules));
    if (graph.zones.empty()) Fail("BSP did not contain any non-opaque leaf clusters suitable for audio zones");
    reduceZones(graph, budget);
    finalizeGeneratedZones(graph);

    std::vector<ZoneRecord> zones;
    // The graph's zones are spent after this, but its contacts are still needed and number the
    // zones as this vector does.
    for (GeneratedZone& generated : graph.zones) zones.push_back(std::move(generated.zone));
    generatePortals(zones, graph.contacts);
    return zones;
}

}  // namespace azbc
