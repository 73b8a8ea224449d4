/*
 * Checks the three stages of an audio-zone audit: counting facts about a zone file, sampling
 * lookups on a grid over its bounds, and turning both results into confidences, a grade and
 * warnings. The scoring test skips the first two stages and feeds handmade statistics and profiles
 * to scoreAudit, so that one doubt can be raised at a time. The other two tests build small files
 * whose overlaps, portals and grid hits can be worked out by hand.
 */
#include "tools/azbc/audit/scores.h"

#include <gtest/gtest.h>

namespace azbc {
namespace {

// The checksum of a profile in which no sample hit a zone, as the last check of the lookup test
// shows.
constexpr uint64_t kUntouchedChecksum = 1469598103934665603;
constexpr uint64_t kChecksumPrime = 1099511628211;
/// The scores are sums of products, each rounded.
constexpr double kRounding = 1e-12;

AudioZone Box(const Bounds& box, int32_t priority = 0) {
    AudioZone zone;
    zone.name = "z";
    zone.bounds = box;
    zone.priority = priority;
    return zone;
}

AudioZonePortal To(uint32_t target) {
    AudioZonePortal portal;
    portal.targetZone = target;
    return portal;
}

/// A file of one zone that every lookup finds.
AuditStatistics Plain() {
    // The table's baseline: unchanged and with all samples hit, it scores 1 everywhere with no
    // anomaly, so whatever a case loses comes from its own change.
    AuditStatistics stats;
    stats.version = kZoneVersionTuning;
    stats.zoneCount = 1;
    stats.materialCounts[kMaterialStone] = 1;
    return stats;
}

// The default of 8 samples makes Hits(8, 8) full coverage by specific zones, Hits(8, 4) half
// specific, and Hits(0, 0) a complete miss.
LookupProfile Hits(int hits, int specific, int samples = 8) {
    LookupProfile profile;
    profile.samplesTaken = samples;
    profile.hits = hits;
    profile.specificHits = specific;
    return profile;
}

TEST(AuditScores, WeighEveryDoubtAndWarnOfTheGreatOnes) {
    using Change = void (*)(AuditStatistics&);
    const struct {
        const char* what;
        Change change;
        LookupProfile profile;
        // The overall figures fit weights of 0.3 for material, 0.25 for portal, 0.25 for lookup
        // and 0.2 for overlap. In the useless-portals case that is 0.3 + 0.125 + 0.125 + 0.15 =
        // 0.7. The anomaly warning is expected at 0.505 but not at 0.4375.
        double material, portal, lookup, overlap, overall, anomaly;
        const char* grade;
        std::vector<std::string> warnings;
    } cases[] = {
        {"clean", [](AuditStatistics&) {}, Hits(8, 8), 1, 1, 1, 1, 1, 0, "excellent", {}},
        {"neutral material",
         [](AuditStatistics& s) {
             // The baseline's stone zone has to be cleared first, or two materials would be
             // counted for one zone.
             s.materialCounts = {};
             s.materialCounts[kMaterialNeutral] = 1;
         },
         Hits(8, 8),
         0.5,
         1,
         1,
         1,
         0.85,
         0.1125,
         "good",
         {}},
        {"legacy file",
         [](AuditStatistics& s) {
             s.version = kZoneVersionBoxes;
             s.materialCounts = {};
             s.materialCounts[kMaterialUnknown] = 1;
         },
         Hits(8, 8),
         0,
         1,
         1,
         1,
         0.7,
         0.375,
         "fair",
         {"legacy v1 sidecar has no material or portal metadata",
          "low material confidence; add material overrides or authored material classes"}},
        {"generated zones without portals",
         [](AuditStatistics& s) {
             s.zoneCount = 922;
             // Kept equal to the zone count, so material confidence stays at 1 and the loss comes
             // from the portals alone.
             s.materialCounts[kMaterialStone] = 922;
             s.generatedZones = 2;
         },
         Hits(8, 8),
         1,
         0,
         1,
         1,
         0.75,
         0.4375,
         "good",
         {"zone count is close to the format limit", "generated sidecar has multiple zones but no portal hints",
          "low portal confidence; add reciprocal portals or inspect generated transitions"}},
        {"portals that lead nowhere useful",
         [](AuditStatistics& s) {
             // Two of four portals are doubtful, which gives a portal confidence of 0.5; one of
             // four overlaps ties on priority, which gives an overlap confidence of 0.75.
             s.totalPortals = 4;
             s.selfPortals = 1;
             s.oneWayPortals = 1;
             s.overlaps = 4;
             s.equalPriorityOverlaps = 1;
         },
         Hits(8, 4),
         1,
         0.5,
         0.5,
         0.75,
         0.7,
         0.505,
         "fair",
         {"self-targeting portals are ignored at runtime",
          "one-way portal hints were found; generated portals are normally reciprocal",
          "equal-priority overlapping zones rely on smaller-volume tie-breaks",
          "most lookups resolve to map-scale zones instead of specific volumes",
          "audio-zone anomaly score is high; inspect this map before release"}},
        {"nothing found",
         [](AuditStatistics& s) { s.spanningZones = 1; },
         Hits(0, 0),
         1,
         1,
         0,
         1,
         0.75,
         0.6375,
         "good",
         {"deterministic lookup samples did not hit any zone",
          "zones cover more than half of the sidecar bounds; generated volumes may have collapsed",
          "most lookups resolve to map-scale zones instead of specific volumes",
          "lookup coverage is low across the sampled sidecar bounds",
          "audio-zone anomaly score is high; inspect this map before release"}},
    };
    for (const auto& c : cases) {
        AuditStatistics stats = Plain();
        c.change(stats);
        const AuditScores scores = scoreAudit(stats, c.profile);
        EXPECT_NEAR(scores.materialConfidence, c.material, kRounding) << c.what;
        EXPECT_NEAR(scores.portalConfidence, c.portal, kRounding) << c.what;
        EXPECT_NEAR(scores.lookupConfidence, c.lookup, kRounding) << c.what;
        EXPECT_NEAR(scores.overlapConfidence, c.overlap, kRounding) << c.what;
        EXPECT_NEAR(scores.overallConfidence, c.overall, kRounding) << c.what;
        EXPECT_NEAR(scores.anomalyScore, c.anomaly, kRounding) << c.what;
        EXPECT_STREQ(scores.grade, c.grade) << c.what;
        // The whole list is compared, so an extra warning or a changed order fails as well.
        EXPECT_EQ(std::vector<std::string>(scores.warnings.begin(), scores.warnings.end()), c.warnings) << c.what;
    }
}

TEST(AuditStatistics, CountPortalsOverlapsAndZonesThatSpanTheMap) {
    // Zones 0 and 1 merely share the face x = 64 and do not count as overlapping. The four
    // overlaps are 0-2, 0-3, 1-2 and 2-3, and of these 0-3 alone has equal priorities.
    AudioZoneFile file = {kZoneVersionTuning,
                          {Box({kVecZero, Splat(64)}), Box({{64, 0, 0}, {128, 64, 64}}), Box({Splat(32), Splat(96)}, 5),
                           Box({Splat(16), Splat(48)})}};
    // The portal to 1 is answered by zone 1, the one to 0 targets its own zone, and the one to 3
    // has no way back.
    file.zones[0].portals = {To(1), To(0), To(3)};
    file.zones[1].portals = {To(0)};
    const AuditStatistics stats = gatherStatistics(file);
    EXPECT_EQ(stats.totalPortals, 4);
    EXPECT_EQ(stats.maxPortalsPerZone, 3);
    EXPECT_EQ(stats.selfPortals, 1);
    EXPECT_EQ(stats.oneWayPortals, 1);
    EXPECT_EQ(stats.overlaps, 4);
    EXPECT_EQ(stats.equalPriorityOverlaps, 1);
    EXPECT_EQ(stats.bounds, (Bounds{kVecZero, {128, 96, 96}}));
    EXPECT_DOUBLE_EQ(stats.specificFraction, 1);
    EXPECT_EQ(stats.spanningZones, 0);

    // Among seven zones one that fills the map is no sign of a collapse; among eight it is.
    AudioZoneFile spanned = {kZoneVersionTuning, {Box({kVecZero, Splat(100)})}};
    // Each small cube has a volume of 1 in a map of 1000000, hence the median fraction of 1e-6
    // below.
    for (int i = 0; i < 6; ++i) spanned.zones.push_back(Box({Splat(i * 10.0f), Splat(i * 10.0f + 1)}));
    EXPECT_EQ(gatherStatistics(spanned).spanningZones, 0);
    spanned.zones.push_back(Box({Splat(90), Splat(91)}));
    const AuditStatistics eight = gatherStatistics(spanned);
    EXPECT_EQ(eight.spanningZones, 1);
    EXPECT_DOUBLE_EQ(eight.specificFraction, 0.5);
    EXPECT_DOUBLE_EQ(eight.medianZoneFraction, 1e-6);
    EXPECT_DOUBLE_EQ(eight.maxZoneFraction, 1);
}

TEST(AuditLookupProfile, WalksTheGridFromTheBottomLayerUp) {
    // A floor and a ceiling over a 3 x 3 x 3 grid, and nothing in the middle layer.
    AudioZoneFile file = {kZoneVersionTuning,
                          {Box({kVecZero, {3, 3, 1}}), Box({{0, 0, 2}, {3, 3, 3}}), Box({{1, 1, 0}, {2, 2, 3}}, -1)}};
    const AuditStatistics stats = gatherStatistics(file);
    const LookupProfile floor = runLookupProfile(file.zones, stats, 9);
    EXPECT_EQ(floor.samplesTaken, 9);
    EXPECT_EQ(floor.hits, 9);
    // Nine hits on the floor, nine on the ceiling, and one in the middle layer where the pillar
    // stands.
    EXPECT_EQ(runLookupProfile(file.zones, stats, 27).hits, 19);

    // With a single sample the centre is looked up; it lies only in the low-priority pillar.
    uint64_t checksum = kUntouchedChecksum;
    // A hit is mixed in by xor and then a multiplication. The low word is 3 although the pillar's
    // index is 2, and the high word is 1.
    checksum = (checksum ^ (uint64_t{1} << 32 | 3)) * kChecksumPrime;
    EXPECT_EQ(runLookupProfile(file.zones, stats, 1).checksum, checksum);

    // Without the pillar the bounds stay the same, so the centre sample now falls into the gap
    // between floor and ceiling.
    file.zones.pop_back();
    const LookupProfile miss = runLookupProfile(file.zones, gatherStatistics(file), 1);
    EXPECT_EQ(miss.hits, 0);
    EXPECT_EQ(miss.checksum, kUntouchedChecksum);
}

}  // namespace
}  // namespace azbc
