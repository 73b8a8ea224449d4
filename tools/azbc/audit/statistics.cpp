/*
 * Makes one pass over the zones to count their kinds, portals and overlaps, and to grow the common
 * bounds. Only then does it measure the zones against those bounds, since the bounds are not final
 * until the last zone is included. The results collect in a single statistics object that the
 * helpers add to.
 */
#include "tools/azbc/audit/statistics.h"

namespace azbc {
namespace {

/// A specific zone is at most this many times as large as an even share of the bounds, and a tenth always is one.
constexpr double kSpecificShares = 4;
constexpr double kMinSpecificFraction = 0.1;
constexpr int kMinZonesForSpanning = 8;
constexpr double kSpanningFraction = 0.5;

void CountZone(const AudioZone& zone, AuditStatistics& stats) {
    ++stats.presetCounts[zone.preset];
    ++stats.materialCounts[zone.material];
    stats.generatedZones += (zone.flags & kZoneGenerated) != 0;
    stats.outdoorZones += (zone.flags & kZoneOutdoor) != 0;
    stats.underwaterZones += (zone.flags & kZoneUnderwater) != 0;
    stats.summedVolume += AudioZone_Volume(zone.bounds);
    stats.bounds.Include(zone.bounds);
}

// Uses the targets as indexes without a check, so they must already be known to lie within the
// zones.
void CountPortals(std::span<const AudioZone> zones, uint32_t index, AuditStatistics& stats) {
    const std::vector<AudioZonePortal>& portals = zones[index].portals;
    stats.maxPortalsPerZone = std::max(stats.maxPortalsPerZone, static_cast<int>(portals.size()));
    for (const AudioZonePortal& portal : portals) {
        ++stats.totalPortals;
        stats.selfPortals += portal.targetZone == index;
        // A portal is one-way if no portal of its target leads back to this zone; where that
        // portal lies does not matter.
        stats.oneWayPortals +=
            std::ranges::count(zones[portal.targetZone].portals, index, &AudioZonePortal::targetZone) == 0;
        stats.openness.Add(portal.openness);
        stats.blendDistance.Add(portal.blendDistance);
        stats.maxBlend.Add(portal.maximumBlend);
        ++stats.curveCounts[portal.blendCurve];
    }
}

/// Boxes that only touch share no space.
bool ShareSpace(const Bounds& a, const Bounds& b) {
    for (size_t axis = 0; axis < 3; ++axis) {
        if (!(a.maxs[axis] > b.mins[axis] && b.maxs[axis] > a.mins[axis])) return false;
    }
    return true;
}

// The caller passes only the zones after this one, so a pair is counted once and a zone never
// meets itself.
void CountOverlaps(const AudioZone& zone, std::span<const AudioZone> others, AuditStatistics& stats) {
    for (const AudioZone& other : others) {
        if (!ShareSpace(zone.bounds, other.bounds)) continue;
        ++stats.overlaps;
        stats.equalPriorityOverlaps += zone.priority == other.priority;
    }
}

// Needs at least one zone, because it reads the middle and the last of the sorted volumes.
void MeasureScale(std::span<const AudioZone> zones, AuditStatistics& stats) {
    const Vec3 size = stats.bounds.Size();
    // The floor of 1 keeps the divisions below defined when the bounds are flat. The product is
    // taken in double precision.
    stats.boundsVolume = std::max(static_cast<double>(size.y) * size.x * size.z, 1.0);

    std::vector<double> volumes;
    for (const AudioZone& zone : zones) volumes.push_back(AudioZone_Volume(zone.bounds));
    std::ranges::stable_sort(volumes);
    // With an even number of zones this is the upper of the two middle ones: index 2 of 4.
    stats.medianZoneFraction = volumes[volumes.size() / 2] / stats.boundsVolume;
    stats.maxZoneFraction = volumes.back() / stats.boundsVolume;
    // Up to 4 zones give 1, so even a zone that fills the bounds counts as specific. Ten zones
    // give 0.4, and from 40 on the fraction stays at 0.1.
    stats.specificFraction = std::clamp(kSpecificShares / stats.zoneCount, kMinSpecificFraction, 1.0);
    if (stats.zoneCount < kMinZonesForSpanning) return;
    for (const double volume : volumes) stats.spanningZones += volume / stats.boundsVolume > kSpanningFraction;
}

}  // namespace

AuditStatistics gatherStatistics(const AudioZoneFile& file) {
    const std::span<const AudioZone> zones = file.zones;
    AuditStatistics stats = {file.version, static_cast<int>(zones.size())};
    for (uint32_t i = 0; i < zones.size(); ++i) {
        CountZone(zones[i], stats);
        CountPortals(zones, i, stats);
        CountOverlaps(zones[i], zones.subspan(i + 1), stats);
    }
    MeasureScale(zones, stats);
    return stats;
}

}  // namespace azbc
