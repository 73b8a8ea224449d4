/*
 * Reports on the quality of one zone file. The command reads and parses the file, gathers
 * statistics, runs the lookup profile and scores both, and then prints the results as lines of
 * text, one helper for each group. Bad arguments end in a usage error and an unreadable file in a
 * failure, so a report is only made for a file that was parsed in full.
 */
#include "tools/azbc/audit/scores.h"
#include "tools/azbc/commands/commands.h"
#include "tools/azbc/files.h"
#include "tools/azbc/messages.h"
#include "tools/azbc/text/words.h"

namespace azbc {
namespace {

// The usage message for --samples spells this limit out in words of its own, so both have to
// change together.
constexpr int kMaxSamples = 1000000;

struct AuditOptions {
    std::string inputPath;
    int samples = 4096;
    bool strict = false;  ///< A warning fails the command.
};

// Options may stand before or after the input path. If --samples is repeated, the last count wins;
// a second path is refused.
AuditOptions parseAuditOptions(Arguments arguments) {
    if (arguments.empty()) throw UsageError{};
    AuditOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--strict") {
            options.strict = true;
        } else if (argument == "--samples") {
            // Stepping on to the value here also keeps the loop from taking it for the input path.
            if (++i == arguments.size()) throw UsageError{"missing sample count after --samples"};
            const std::optional<int32_t> samples = parseIntegerInRange(arguments[i], 1, kMaxSamples);
            if (!samples) throw UsageError{"--samples expects an integer from 1 to 1000000"};
            options.samples = *samples;
        } else if (options.inputPath.empty()) {
            options.inputPath = argument;
        } else {
            throw UsageError{"multiple input files were provided"};
        }
    }
    if (options.inputPath.empty()) throw UsageError{"missing input.azb"};
    return options;
}

// The two spans run in parallel, and `counts` must be at least as long as `names`; the statistics
// size their arrays from the same name tables. Entries of zero are left out: names a, b, c with
// counts 2, 0, 1 print as " a=2 c=1" after the label.
std::string printNamedCounts(std::string_view label, std::span<const char* const> names, std::span<const int> counts) {
    std::string entries;
    for (size_t i = 0; i < names.size(); ++i) {
        if (counts[i] > 0) entries += Join(" ", names[i], "=", counts[i]);
    }
    return Join(label, ":", entries.empty() ? " none" : entries, "\n");
}

std::string ZoneLines(const AuditStatistics& stats) {
    const auto corner = [](Vec3 v) { return Join(Fixed{v.x}, " ", Fixed{v.y}, " ", Fixed{v.z}); };
    return Join("bounds ", corner(stats.bounds.mins), " -> ", corner(stats.bounds.maxs), ", summed volume ",
                Fixed{stats.summedVolume}, "\n",
                printNamedCounts("presets", kEnvironmentPresetNames, stats.presetCounts),
                printNamedCounts("materials", kMaterialClassNames, stats.materialCounts),
                "flags generated=", stats.generatedZones, " outdoor=", stats.outdoorZones,
                " underwater=", stats.underwaterZones, "\n");
}

std::string PortalLines(const AuditStatistics& stats) {
    // Returning here keeps the averages below from dividing by zero. It also keeps the starting
    // values of the spreads, such as a least openness of 1, from being printed as if they had been
    // measured.
    if (stats.totalPortals == 0) return "portals total=0\n";
    const auto spread = [&](const Spread& values) {
        const float average = values.sum / static_cast<float>(stats.totalPortals);
        return Join(Fixed{values.minimum}, "/", Fixed{average}, "/", Fixed{values.maximum});
    };
    return Join("portals total=", stats.totalPortals, " maxPerZone=", stats.maxPortalsPerZone,
                " openness min/avg/max=", spread(stats.openness), " self=", stats.selfPortals,
                " oneWay=", stats.oneWayPortals, "\n") +
           Join("portal tuning distance min/avg/max=", spread(stats.blendDistance),
                " maxBlend min/avg/max=", spread(stats.maxBlend), "\n") +
           printNamedCounts("portal curves", kBlendCurveNames, stats.curveCounts);
}

std::string ScaleLines(const AuditStatistics& stats) {
    return Join("overlaps total=", stats.overlaps, " equalPriority=", stats.equalPriorityOverlaps, "\n") +
           Join("scale boundsVolume=", Fixed{stats.boundsVolume},
                " medianZoneFraction=", Fixed{stats.medianZoneFraction},
                " maxZoneFraction=", Fixed{stats.maxZoneFraction}, " specificFraction=", Fixed{stats.specificFraction},
                " spanning=", stats.spanningZones, "\n");
}

// Coverage and time per sample divide by the number of samples, which the option parser keeps at 1
// or more. The two timings change from run to run, so a comparison of two reports has to leave
// them out.
std::string ProfileLine(const LookupProfile& profile) {
    return Join("lookup profile samples=", profile.samplesTaken, " hits=", profile.hits,
                " specificHits=", profile.specificHits, " coverage=", Fixed{profile.Coverage()},
                " portalBlends=", profile.portalBlends, " avgBlend=", Fixed{profile.AverageBlend()},
                " elapsedMs=", Fixed{profile.elapsedMs}, " nsPerSample=", Fixed{profile.NanosecondsPerSample()},
                " checksum=", profile.checksum, "\n");
}

std::string VerdictLines(const AuditScores& scores) {
    std::string lines = Join("confidence material=", Fixed{scores.materialConfidence},
                             " portal=", Fixed{scores.portalConfidence}, " lookup=", Fixed{scores.lookupConfidence},
                             " overlap=", Fixed{scores.overlapConfidence}, " overall=", Fixed{scores.overallConfidence},
                             " anomaly=", Fixed{scores.anomalyScore}, " grade=", scores.grade, "\n");
    if (scores.warnings.empty()) lines += "warnings none\n";
    for (const char* warning : scores.warnings) lines += Join("warning: ", warning, "\n");
    return lines;
}

}  // namespace

Outcome runAuditCommand(Arguments arguments) {
    const AuditOptions options = parseAuditOptions(arguments);
    const std::string bytes = Concerning(options.inputPath, [&] { return readWholeFile(options.inputPath); });
    AudioZoneFile file;
    if (std::string error; !AudioZone_ParseFile(AsBytes(bytes), file, error)) Fail(options.inputPath, ": ", error);

    // The order matters: the profile needs the finished bounds and the specific fraction from the
    // statistics, and the scores need both results.
    const AuditStatistics stats = gatherStatistics(file);
    const LookupProfile profile = runLookupProfile(file.zones, stats, options.samples);
    const AuditScores scores = scoreAudit(stats, profile);
    // Warnings in strict mode change only the exit code. The full report is still returned, where
    // a failure thrown instead would lose it.
    return {Join("audio-zone audit ", options.inputPath, "\n", "version ", file.version, ", bytes ", bytes.size(),
                 ", zones ", stats.zoneCount, "\n", ZoneLines(stats), PortalLines(stats), ScaleLines(stats),
                 ProfileLine(profile), VerdictLines(scores)),
            options.strict && !scores.warnings.empty() ? kExitFailure : kExitSuccess};
}

}  // namespace azbc
