#pragma once

#include <algorithm>

#include "abi/sound/audio_zone_file.h"

namespace azbc {

/// The least, the sum and the greatest of one value over all portals.
struct Spread {
    float minimum;
    float sum = 0;
    float maximum = 0;

    void Add(float value) { *this = {std::min(minimum, value), sum + value, std::max(maximum, value)}; }
};

struct AuditStatistics {
    uint32_t version = 0;
    int zoneCount = 0;
    std::array<int, kEnvironmentPresetNames.size()> presetCounts{};
    std::array<int, kMaterialClassNames.size()> materialCounts{};
    int generatedZones = 0, outdoorZones = 0, underwaterZones = 0;
    Bounds bounds = Bounds::Empty();
    float summedVolume = 0;

    int totalPortals = 0, maxPortalsPerZone = 0, selfPortals = 0, oneWayPortals = 0;
    std::array<int, kBlendCurveNames.size()> curveCounts{};
    Spread openness{1}, blendDistance{kMaxPortalBlendDistance}, maxBlend{1};

    /// Pairs of zones that share more than a face.
    int overlaps = 0, equalPriorityOverlaps = 0;

    double boundsVolume = 1;
    /// Zone volumes as fractions of `boundsVolume`. A zone of at most `specificFraction` is a place, not the whole map.
    double medianZoneFraction = 0, maxZoneFraction = 0, specificFraction = 0;
    int spanningZones = 0;  ///< Zones that fill more than half of the bounds, among enough others to make that odd.
};

AuditStatistics gatherStatistics(const AudioZoneFile& file);

}  // namespace azbc
