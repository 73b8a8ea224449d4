/*
 * Joins neighbouring zones by portals, one in each direction. Pairs are ranked by contact area
 * times openness and served from the best down, so that a zone short of portal slots loses its
 * weakest openings. Zones and contacts must share the same final numbering, since a portal stores
 * its target's position.
 */
#include "tools/azbc/map/portals.h"

namespace azbc {
namespace {

constexpr float kMinOpenness = 0.04f;
constexpr float kNarrowOpenness = 0.25f;
constexpr float kWideOpenness = 0.75f;

/// A neighbour is heard from this many widths of the opening, within limits in map units.
constexpr float kBlendReach = 1.5f;
constexpr float kMinBlendDistance = 64;
constexpr float kMaxBlendDistance = 512;

constexpr float kBaseBlend = 0.15f;
constexpr float kBlendPerOpenness = 0.4f;

/// The share of the smaller face that is open.
float Openness(const ZoneRecord& a, const ZoneRecord& b, const ZoneContact& contact) {
    const size_t axis = contact.MainAxis();
    // Merged contacts can add up to more than the smaller face, hence the limit of 1. An area of
    // 2048 between faces of 8192 and 16384 gives 0.25.
    return std::min(contact.TotalArea() / std::min(faceArea(a.bounds, axis), faceArea(b.bounds, axis)), 1.0f);
}

PortalRecord MakePortal(size_t target, const ZoneContact& contact, float openness) {
    PortalRecord portal;
    portal.targetZone = static_cast<uint32_t>(target);
    portal.bounds = contact.bounds;
    portal.openness = openness;
    // The root of the area stands for the width: an opening of 64 by 64 reaches 96 units.
    portal.blendDistance =
        B_ClampFloat(kMinBlendDistance, kMaxBlendDistance, kBlendReach * B_Sqrt(contact.TotalArea()));
    // Runs from 0.166 at the least openness that gets a portal to 0.55 at full openness.
    portal.maximumBlend = kBlendPerOpenness * openness + kBaseBlend;
    portal.blendCurve = openness >= kWideOpenness     ? kCurveEaseOut
                        : openness <= kNarrowOpenness ? kCurveEaseIn
                                                      : kCurveSmooth;
    return portal;
}

}  // namespace

void generatePortals(std::span<ZoneRecord> zones, const ContactMaps& contacts) {
    const auto score = [&](size_t first, size_t second, const ZoneContact& contact) -> std::optional<float> {
        const float openness = Openness(zones[first], zones[second], contact);
        // A pair without a score is left out of the ranking, so slivers take up no slots.
        if (openness < kMinOpenness) return std::nullopt;
        return contact.TotalArea() * openness;
    };
    for (const ScoredPair& pair : rankNeighbours(contacts, score)) {
        ZoneRecord& first = zones[pair.first];
        ZoneRecord& second = zones[pair.second];
        // Portals are added in pairs, so one full zone rules out both. The loop goes on, because
        // later pairs may join zones that still have room.
        if (std::max(first.portals.size(), second.portals.size()) == kMaxAudioZonePortals) continue;

        const ZoneContact& contact = contacts[pair.first].at(pair.second);
        const float openness = Openness(first, second, contact);
        first.portals.push_back(MakePortal(pair.second, contact, openness));
        second.portals.push_back(MakePortal(pair.first, contact, openness));
    }
}

}  // namespace azbc
