/*
 * Samples the zone lookup at the centres of a regular grid over the file's bounds and adds up what
 * it finds. The samples run one after the other in a fixed order, and the checksum depends on that
 * order. The bounds, their volume and the specific fraction come from the statistics, which must
 * be complete before this runs.
 */
#include "tools/azbc/audit/lookup_profile.h"

#include <chrono>

namespace azbc {
namespace {

constexpr uint64_t kChecksumPrime = 1099511628211;

/// The centre of a cell; x runs fastest.
Vec3 GridPoint(const Bounds& bounds, int cell, int side) {
    // With a side of 3, cell 14 lies at x = 14 % 3 = 2, y = 14 / 3 % 3 = 1 and z = 14 / 3 / 3 = 1.
    const Vec3 position = {static_cast<float>(cell % side), static_cast<float>(cell / side % side),
                           static_cast<float>(cell / side / side)};
    return Multiply(position + Splat(0.5f), bounds.Size()) / static_cast<float>(side) + bounds.mins;
}

void TakeSample(std::span<const AudioZone> zones, const AuditStatistics& stats, Vec3 point, LookupProfile& profile) {
    // Misses are counted too, so the number mixed into the checksum tells at which grid cell a hit
    // fell.
    const uint64_t number = ++profile.samplesTaken;
    const std::optional<size_t> zone = resolveZoneAt(zones, point);
    if (!zone) return;

    ++profile.hits;
    profile.specificHits += AudioZone_Volume(zones[*zone].bounds) / stats.boundsVolume <= stats.specificFraction;
    if (const std::optional<PortalBlend> blend = portalBlendAt(zones, *zone, point)) {
        ++profile.portalBlends;
        profile.blendSum += blend->weight;
    }
    profile.checksum = (profile.checksum ^ (number << 32 | (*zone + 1))) * kChecksumPrime;
}

}  // namespace

LookupProfile runLookupProfile(std::span<const AudioZone> zones, const AuditStatistics& stats, int samples) {
    // Finds the smallest cube with room for all samples: 4096 fill a side of 16 exactly, while 5
    // need a side of 2 and leave the last three of its eight cells unvisited.
    int side = 1;
    while (side * side * side < samples) ++side;

    LookupProfile profile;
    const auto start = std::chrono::steady_clock::now();
    for (int cell = 0; cell < samples; ++cell) TakeSample(zones, stats, GridPoint(stats.bounds, cell, side), profile);
    profile.elapsedMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return profile;
}

}  // namespace azbc
