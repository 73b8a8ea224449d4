#pragma once

#include "tools/azbc/audit/statistics.h"

namespace azbc {

/// What the engine's lookup gives on a grid of points over the file's bounds. All but the time is reproducible.
struct LookupProfile {
    int samplesTaken = 0;
    int hits = 0;
    int specificHits = 0;
    int portalBlends = 0;
    double blendSum = 0;
    uint64_t checksum = 1469598103934665603;
    double elapsedMs = 0;

    double Coverage() const { return static_cast<double>(hits) / samplesTaken; }
    double AverageBlend() const { return portalBlends > 0 ? blendSum / portalBlends : 0; }
    double NanosecondsPerSample() const { return elapsedMs * 1e6 / samplesTaken; }
};

LookupProfile runLookupProfile(std::span<const AudioZone> zones, const AuditStatistics& stats, int samples);

}  // namespace azbc
