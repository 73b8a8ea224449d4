/*
 * Keeps generated zones and the map of their contacts in step. Contacts are computed from the
 * boxes once, when a graph is built; afterwards they are only renumbered along with the zones.
 * Merging two zones here leaves the contacts alone, so the caller must merge those too.
 */
#include "tools/azbc/map/zone_graph.h"

#include "tools/azbc/map/zone_character.h"

namespace azbc {
namespace {

/// The widest gap across which two zones still touch, in map units.
constexpr float kContactTolerance = 8;

ContactMaps buildZoneContacts(std::span<const GeneratedZone> zones) {
    ContactMaps contacts(zones.size());
    for (size_t i = 0; i < zones.size(); ++i) {
        for (size_t j = i + 1; j < zones.size(); ++j) {
            const auto contact = computeZoneContact(zones[i].zone.bounds, zones[j].zone.bounds, kContactTolerance);
            // Stored in both directions, so a lookup works from either zone.
            if (contact) contacts[i][j] = contacts[j][i] = *contact;
        }
    }
    return contacts;
}

}  // namespace

ZoneGraph::ZoneGraph(std::vector<GeneratedZone> generated)
    : zones(std::move(generated)), contacts(buildZoneContacts(zones)) {}

void ZoneGraph::Select(std::span<const size_t> order) {
    std::vector<GeneratedZone> selected;
    selected.reserve(order.size());
    // Zones are moved out, so `order` may name an index only once.
    for (const size_t index : order) selected.push_back(std::move(zones[index]));
    zones = std::move(selected);
    contacts = renumberContacts(contacts, order);
}

void mergeZoneInto(GeneratedZone& keep, const GeneratedZone& gone) {
    keep.zone.bounds.Include(gone.zone.bounds);
    // Areas 3 and 4 give -1, which then stays whatever is merged next.
    if (keep.area != gone.area) keep.area = kSeveralAreas;
    keep.stats += gone.stats;
    keep.volume += gone.volume;
    deriveZoneCharacter(keep.zone, keep.stats);
}

}  // namespace azbc
