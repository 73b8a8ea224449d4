/*
 * Lists the contents of a zone file, one line for the file, one for each zone and one for each of
 * its portals. The reader reports a fault code instead of a text, and this code turns it into a
 * message. Only a file read without a fault reaches the printing helpers, which use stored numbers
 * as indexes without checking them again.
 */
#include "abi/sound/audio_zone_file.h"
#include "tools/azbc/commands/commands.h"
#include "tools/azbc/files.h"
#include "tools/azbc/messages.h"

namespace azbc {
namespace {

// Shared by the size check while reading and by the reader's own fault, so both give the same
// message.
constexpr const char* kTooLargeText = "file is too large";

// `version` is used only for the unsupported version. The switch has no default, so compilers that
// check enum switches can point out a fault that was added but not handled here; at run time it
// would get an empty text.
std::string Describe(AudioZoneFault fault, uint32_t version) {
    using enum AudioZoneFault;
    switch (fault) {
        case kNone:
        case kFlatZone:
        case kPortalValue: break;
        case kTooLarge: return kTooLargeText;
        case kShortHeader:
        case kMagic: return "bad audio-zone magic";
        case kVersion: return Join("unsupported audio-zone version ", version);
        case kTooManyZones: return "too many zones in file";
        case kNoZones: return "no zones in file";
        case kShortZone: return "truncated zone record";
        case kPreset: return "zone record has unknown preset index";
        case kNameLength: return "zone record has invalid name length";
        case kShortMetadata: return "truncated zone metadata";
        case kMaterial: return "zone record has unknown material class";
        case kTooManyPortals: return "zone record has too many portals";
        case kShortPortal: return "truncated zone portal";
        case kShortTuning: return "truncated zone portal tuning";
        case kPortalTarget: return "zone portal target is out of range";
        case kPortalCurve: return "zone portal tuning is invalid";
        case kTrailingBytes: return "audio-zone file has trailing bytes";
    }
    return {};
}

AudioZoneFile readAzbForDump(const std::string& path) {
    AudioZoneFile file;
    const AudioZoneFault fault =
        AudioZone_ReadFile(AsBytes(readSmallFile(path, kTooLargeText)), ZoneValues::kAsStored, file);
    // The message takes the version from the partly read file, so it relies on the reader storing
    // the version before it refuses it.
    if (fault != AudioZoneFault::kNone) Fail(Describe(fault, file.version));
    return file;
}

std::string BoundsText(const Bounds& box) {
    return Join(box.mins.x, " ", box.mins.y, " ", box.mins.z, " -> ", box.maxs.x, " ", box.maxs.y, " ", box.maxs.z);
}

// Preset and material index the name tables directly. A file with an unknown preset or material
// has its own fault and should never get this far.
std::string ZoneLine(const AudioZone& zone) {
    return Join("zone \"", zone.name, "\" preset ", kEnvironmentPresetNames[zone.preset], " material ",
                kMaterialClassNames[zone.material], " bounds ", BoundsText(zone.bounds), " priority ", zone.priority,
                " transition ", zone.transitionMs, " reverbGain ", zone.reverbGain, " occlusion ", zone.occlusion,
                " directLF/HF ", zone.directLF, "/", zone.directHF, " wetLF/HF ", zone.wetLF, "/", zone.wetHF,
                " flags ", zone.flags, " portals ", zone.portals.size(), "\n");
}

// `target` must be the zone that the portal's index names; the caller looks it up. Its name is
// passed as a C string, so it ends at the first zero byte.
std::string PortalLine(const AudioZonePortal& portal, const AudioZone& target) {
    return Join("  portal target ", portal.targetZone, " \"", target.name.c_str(), "\" bounds ",
                BoundsText(portal.bounds), " openness ", portal.openness, " blendDistance ", portal.blendDistance,
                " minBlend ", portal.minimumBlend, " maxBlend ", portal.maximumBlend, " curve ",
                kBlendCurveNames[portal.blendCurve], "\n");
}

}  // namespace

Outcome runDumpCommand(Arguments arguments) {
    if (arguments.size() != 1) throw UsageError{};
    const AudioZoneFile file = Concerning(arguments[0], [&] { return readAzbForDump(arguments[0]); });

    // The listing is built whole and returned at the end, so a file that cannot be read produces
    // no partial output.
    std::string listing = Join("audiozones version ", file.version, ", zones ", file.zones.size(), "\n");
    for (const AudioZone& zone : file.zones) {
        listing += ZoneLine(zone);
        for (const AudioZonePortal& portal : zone.portals) listing += PortalLine(portal, file.zones[portal.targetZone]);
    }
    return {listing};
}

}  // namespace azbc
