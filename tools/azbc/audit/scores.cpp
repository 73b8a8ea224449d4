/*
 * Condenses the statistics and the lookup profile into confidences, an anomaly score, a grade and
 * a list of warnings. The confidences come first, because several findings and the anomaly score
 * are based on them. The findings that hold then add their warnings in table order and their
 * weights to the anomaly. The grade depends on the overall confidence alone, so a file can earn a
 * good word and still carry warnings.
 */
#include "tools/azbc/audit/scores.h"

namespace azbc {
namespace {

constexpr int kNearlyFull = kMaxAudioZones * 9 / 10;

/// The shares of the overall confidence.
constexpr double kPortalShare = 0.25, kMaterialShare = 0.3, kLookupShare = 0.25, kOverlapShare = 0.2;
/// What no confidence at all adds to the anomaly score.
constexpr double kDoubtAnomaly = 0.75;
/// A neutral material says half as much as a real one.
constexpr double kNeutralConfidence = 0.5;

constexpr double kLowMaterialConfidence = 0.35;
constexpr double kLowPortalConfidence = 0.5;
constexpr double kLowLookupConfidence = 0.6;
constexpr double kLowCoverage = 0.1;
constexpr double kHighAnomaly = 0.5;

struct Grade {
    double confidence;
    const char* word;
};
// Must stay sorted from high to low, because the search takes the first entry that the confidence
// reaches. The entry at 0 catches the rest: the overall confidence is never negative, so the
// search always finds a word.
constexpr Grade kGrades[] = {{0.9, "excellent"}, {0.75, "good"}, {0.6, "fair"}, {0, "poor"}};

// A finding with no anomaly of its own only warns. The low material, portal and lookup confidences
// already raise the anomaly score through the overall confidence.
struct Finding {
    bool holds;
    const char* warning;
    double anomaly = 0;
};

double Bounded(double value) { return std::clamp(value, 0.0, 1.0); }

// An empty whole gives 0. A file without overlaps therefore gets an overlap confidence of 1 - 0 =
// 1, while a profile without hits gets a lookup confidence of 0.
double Share(double part, int whole) { return whole > 0 ? part / whole : 0; }

bool LacksPortals(const AuditStatistics& stats) { return stats.generatedZones > 1 && stats.totalPortals == 0; }

AuditScores Confidences(const AuditStatistics& stats, const LookupProfile& profile) {
    // Of ten zones with two unknown and four neutral materials, four are known, which gives (4 *
    // 0.5 + 4) / 10 = 0.6.
    const int neutral = stats.materialCounts[kMaterialNeutral];
    const int known = stats.zoneCount - stats.materialCounts[kMaterialUnknown] - neutral;

    AuditScores scores{};
    scores.materialConfidence = Share(neutral * kNeutralConfidence + known, stats.zoneCount);
    // The two kinds of bad portal cannot overlap: a portal to its own zone finds itself as the way
    // back and is not one-way. Their sum thus never exceeds the total.
    scores.portalConfidence =
        LacksPortals(stats) ? 0 : 1 - Share(stats.oneWayPortals + stats.selfPortals, stats.totalPortals);
    scores.lookupConfidence = Share(profile.specificHits, profile.hits);
    scores.overlapConfidence = 1 - Share(stats.equalPriorityOverlaps, stats.overlaps);
    scores.overallConfidence =
        Bounded(scores.portalConfidence * kPortalShare + scores.materialConfidence * kMaterialShare +
                scores.lookupConfidence * kLookupShare + scores.overlapConfidence * kOverlapShare);
    return scores;
}

}  // namespace

AuditScores scoreAudit(const AuditStatistics& stats, const LookupProfile& profile) {
    AuditScores scores = Confidences(stats, profile);
    const Finding findings[] = {
        {stats.version == kZoneVersionBoxes, "legacy v1 sidecar has no material or portal metadata", 0.15},
        {stats.zoneCount > kNearlyFull, "zone count is close to the format limit", 0.1},
        {LacksPortals(stats), "generated sidecar has multiple zones but no portal hints", 0.15},
        {stats.selfPortals > 0, "self-targeting portals are ignored at runtime", 0.1},
        {stats.oneWayPortals > 0, "one-way portal hints were found; generated portals are normally reciprocal", 0.1},
        {stats.equalPriorityOverlaps > 0, "equal-priority overlapping zones rely on smaller-volume tie-breaks", 0.08},
        {profile.hits == 0, "deterministic lookup samples did not hit any zone", 0.25},
        {stats.spanningZones > 0,
         "zones cover more than half of the sidecar bounds; generated volumes may have collapsed", 0.2},
        {scores.materialConfidence < kLowMaterialConfidence,
         "low material confidence; add material overrides or authored material classes"},
        {scores.portalConfidence < kLowPortalConfidence,
         "low portal confidence; add reciprocal portals or inspect generated transitions"},
        {scores.lookupConfidence < kLowLookupConfidence,
         "most lookups resolve to map-scale zones instead of specific volumes"},
        {profile.Coverage() < kLowCoverage, "lookup coverage is low across the sampled sidecar bounds"},
    };

    double anomaly = 0;
    for (const Finding& finding : findings) {
        if (!finding.holds) continue;
        scores.warnings.push_back(finding.warning);
        anomaly += finding.anomaly;
    }
    // An overall confidence of 0.8 with only the spanning-zone finding gives 0.2 * 0.75 + 0.2 =
    // 0.35.
    scores.anomalyScore = Bounded((1 - scores.overallConfidence) * kDoubtAnomaly + anomaly);
    // Added after the sum, so this warning does not raise the score it reports. It still counts as
    // a warning for a strict audit.
    if (scores.anomalyScore >= kHighAnomaly) {
        scores.warnings.push_back("audio-zone anomaly score is high; inspect this map before release");
    }
    scores.grade = std::ranges::find_if(kGrades, [&](const Grade& grade) {
                       return scores.overallConfidence >= grade.confidence;
                   })->word;
    return scores;
}

}  // namespace azbc
