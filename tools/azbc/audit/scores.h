#pragma once

#include "tools/azbc/audit/lookup_profile.h"

namespace azbc {

/// How far a file can be trusted. The numbers are 0..1.
struct AuditScores {
    double materialConfidence, portalConfidence, lookupConfidence, overlapConfidence, overallConfidence;
    double anomalyScore;
    const char* grade;
    std::vector<const char*> warnings;
};

AuditScores scoreAudit(const AuditStatistics& stats, const LookupProfile& profile);

}  // namespace azbc
