// The two commands that write a zone file: from a text, and from a map.

#include <algorithm>

#include "abi/sound/audio_zone_file.h"
#include "tools/azbc/commands/commands.h"
#include "tools/azbc/files.h"
#include "tools/azbc/map/generation.h"
#include "tools/azbc/messages.h"
#include "tools/azbc/text/words.h"
#include "tools/azbc/text/zone_source.h"

namespace azbc {
namespace {

// Serves both commands. Compiling a text accepts only the output option, so there the last three
// members keep their defaults and are not read.
struct BuildOptions {
    std::string input;
    std::string output;
    std::string overrides;
    std::string materialMap;
    size_t zoneLimit = kMaxAudioZones;
};

struct Option {
    std::array<std::string_view, 3> spellings;  ///< The unused ones are empty, and match no argument.
    const char* valueName;
    void (*take)(const char* value, BuildOptions& options);
};

// Makes one plain function for each path member. The option table stores bare function pointers,
// which could not carry along the member to set.
template <auto path>
void TakePath(const char* value, BuildOptions& options) {
    options.*path = value;
}

void TakeZoneLimit(const char* value, BuildOptions& options) {
    const std::optional<int32_t> limit = parseIntegerInRange(value, 1, kMaxAudioZones);
    if (!limit) throw UsageError{Join("--max-zones must be in range 1..", kMaxAudioZones)};
    options.zoneLimit = *limit;
}

constexpr Option kOutputOption = {{"-o", "--output"}, "output path", TakePath<&BuildOptions::output>};
constexpr Option kTextOptions[] = {kOutputOption};
constexpr Option kMapOptions[] = {
    kOutputOption,
    {{"--merge", "--override", "--overrides"}, ".audiozones path", TakePath<&BuildOptions::overrides>},
    {{"--material-map", "--materials", "--material-overrides"},
     "material override map",
     TakePath<&BuildOptions::materialMap>},
    {{"--max-zones"}, "zone count", TakeZoneLimit},
};

// Every option takes exactly one value, which is the next argument whatever it looks like: after
// -o, even -h is an output path. A repeated option overwrites the earlier value.
BuildOptions ParseOptions(Arguments arguments, std::span<const Option> known) {
    BuildOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        // The test for an empty argument is needed because unused spellings are empty too. Without
        // it, an empty argument would match the output option, which fills only two of its three
        // places.
        const auto option = std::ranges::find_if(known, [&](const Option& candidate) {
            return !argument.empty() && std::ranges::count(candidate.spellings, argument) != 0;
        });
        if (option != known.end()) {
            if (++i == arguments.size()) throw UsageError{Join("missing ", option->valueName, " after ", argument)};
            option->take(arguments[i], options);
        } else if (argument == "-h" || argument == "--help") {
            // Tested before the input path, so a request for help is not mistaken for a file name.
            throw UsageError{};
        } else if (options.input.empty()) {
            options.input = argument;
        } else {
            throw UsageError{Join("unexpected argument: ", argument)};
        }
    }
    if (options.input.empty()) throw UsageError{};
    if (options.output.empty()) options.output = defaultOutputPath(options.input);
    return options;
}

std::string Counted(size_t count, std::string_view noun) { return Join(count, " ", noun, count == 1 ? "" : "s"); }

/// `origin` says in the message how the zones came about.
void WriteZones(const std::string& path, std::span<const ZoneRecord> zones, std::string_view origin) {
    const std::vector<uint8_t> bytes = writeAzb(zones);
    // Checked before anything is written, so a result that is too large leaves an existing output
    // file as it was.
    if (bytes.size() > kMaxAudioZoneFileSize)
        Fail(origin, " audio-zone file would exceed ", kMaxAudioZoneFileSize, " bytes");
    writeOutputFile(path, bytes);
}

std::vector<ZoneRecord> ReadOverrides(const BuildOptions& options) {
    if (options.overrides.empty()) return {};
    return Concerning(options.overrides, [&] {
        std::vector<ZoneRecord> zones = parseAudioZonesText(readSourceFile(options.overrides));
        // As many overrides as the limit are already too many, since at least one place must
        // remain: under a limit of 10, nine overrides pass and ten fail.
        if (zones.size() >= options.zoneLimit)
            Fail("override zones leave no room for generated zones under --max-zones");
        return zones;
    });
}

// Portals in the override text number their targets from the first override, so they shift by the
// count of generated zones: behind 12 generated zones, target 1 becomes 13. The generated flag is
// cleared so that hand-written zones are not counted as generated ones.
void AppendOverrides(std::vector<ZoneRecord>& zones, std::span<const ZoneRecord> overrides) {
    const auto firstOverride = static_cast<uint32_t>(zones.size());
    for (ZoneRecord zone : overrides) {
        zone.flags &= ~kZoneGenerated;
        for (PortalRecord& portal : zone.portals) portal.targetZone += firstOverride;
        zones.push_back(std::move(zone));
    }
}

}  // namespace

Outcome compileCommand(Arguments arguments) {
    const BuildOptions options = ParseOptions(arguments, kTextOptions);
    const std::string source = readSourceFile(options.input);
    const std::vector<ZoneRecord> zones = Concerning(options.input, [&] { return parseAudioZonesText(source); });
    WriteZones(options.output, zones, "compiled");
    return {Join("wrote ", Counted(zones.size(), "audio zone"), " to ", options.output, "\n")};
}

// Reads all of its inputs and generates the zones before it writes, so a failure in any of these
// steps leaves the output alone.
Outcome runFromBspCommand(Arguments arguments) {
    const BuildOptions options = ParseOptions(arguments, kMapOptions);
    std::vector<MaterialRule> rules;
    if (!options.materialMap.empty())
        rules = parseMaterialMap(readSourceFile(options.materialMap), options.materialMap);
    const BspData map = Concerning(options.input, [&] { return readBspLumps(AsBytes(readWholeFile(options.input))); });
    const std::vector<ZoneRecord> overrides = ReadOverrides(options);

    // Cannot wrap below zero: the overrides are either none or fewer than the limit, so the budget
    // is at least 1.
    const size_t budget = options.zoneLimit - overrides.size();
    std::vector<ZoneRecord> zones = Concerning(options.input, [&] { return generateZonesFromBsp(map, budget, rules); });
    // Has to come before the overrides are appended, or they would be counted as generated zones
    // too.
    std::string summary = Join("generated ", Counted(zones.size(), "BSP audio zone"));
    AppendOverrides(zones, overrides);
    WriteZones(options.output, zones, "generated");

    if (!overrides.empty()) summary += Join(" plus ", Counted(overrides.size(), "override zone"));
    if (!rules.empty()) summary += Join(" using ", Counted(rules.size(), "material rule"));
    return {Join(summary, " to ", options.output, "\n")};
}

}  // namespace azbc
