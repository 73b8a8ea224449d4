/*
 * Turns a span of bytes into zones by walking it once with a single ByteReader that the helpers
 * share, so their calls must keep the order of the fields. Control runs from AudioZone_ReadFile
 * through ReadZone down to the portals, and the first fault ends the walk, leaving partly filled
 * zones behind. The stored version decides which fields are read, and ZoneValues decides whether
 * the numbers stay as written or are brought into range. AudioZone_ParseFile wraps the same walk
 * and turns the fault into a text.
 */
#include "abi/sound/audio_zone_file.h"

#include <algorithm>

namespace {

using enum AudioZoneFault;

/// A value that is not finite fails the reader, like one that is missing.
float AudioZone_ReadFloat(ByteReader& reader) {
    const float value = reader.F32();
    if (!B_IsFinite(value)) reader.Fail();
    return value;
}

// The braces matter: a braced list is evaluated from left to right, so the three reads follow the
// file. As arguments in parentheses they could run in any order.
Vec3 AudioZone_ReadVec3(ByteReader& reader) {
    return {AudioZone_ReadFloat(reader), AudioZone_ReadFloat(reader), AudioZone_ReadFloat(reader)};
}

Bounds ReadBounds(ByteReader& reader) { return {AudioZone_ReadVec3(reader), AudioZone_ReadVec3(reader)}; }

AudioZoneFault ReadProperties(ByteReader& reader, AudioZone& zone) {
    zone.bounds = ReadBounds(reader);
    zone.preset = EnvironmentPreset{reader.U32()};
    for (float* gain : {&zone.reverbGain, &zone.occlusion, &zone.directLF, &zone.directHF, &zone.wetLF, &zone.wetHF}) {
        *gain = AudioZone_ReadFloat(reader);
    }
    zone.transitionMs = reader.U32();
    zone.priority = reader.I32();
    const size_t nameLength = reader.U8();
    // One check covers the reads above; the preset and the name length mean nothing until it has
    // passed.
    if (!reader.Ok()) return kShortZone;
    // The index must have a name: with seven names, 0 to 6 pass and 7 is refused.
    if (zone.preset >= kEnvironmentPresetNames.size()) return kPreset;
    // Taking the smaller limit also catches a name that runs past the end: a length of 5 with 3
    // bytes left gives min(63, 3) = 3, and 5 > 3 is kNameLength.
    if (nameLength == 0 || nameLength > std::min(kMaxAudioZoneName, reader.Remaining())) return kNameLength;
    zone.name = AsText(reader.Bytes(nameLength));
    return kNone;
}

/// Reads a portal's numbers. A listing stops at one that is not finite, as at one cut short; the engine reads on, so
/// that a file cut short is told from one that holds a bad value.
class PortalNumbers {
public:
    PortalNumbers(ByteReader& reader, ZoneValues values) : reader_(reader), values_(values) {}

    float Read() {
        if (values_ == ZoneValues::kAsStored) return AudioZone_ReadFloat(reader_);
        const float value = reader_.F32();
        allFinite_ = allFinite_ && B_IsFinite(value);
        return value;
    }
    Vec3 ReadVec3() { return {Read(), Read(), Read()}; }
    bool AllFinite() const { return allFinite_; }

private:
    // A reference, so reads made here advance the caller's reader and interleave in file order
    // with ReadPortal's own U32 and U8 reads.
    ByteReader& reader_;
    ZoneValues values_;
    bool allFinite_ = true;
};

AudioZoneFault ReadPortal(ByteReader& reader, ZoneValues values, const AudioZoneFile& file, AudioZonePortal& portal) {
    PortalNumbers numbers(reader, values);
    portal.targetZone = reader.U32();
    portal.bounds = {numbers.ReadVec3(), numbers.ReadVec3()};
    portal.openness = numbers.Read();
    if (!reader.Ok()) return kShortPortal;
    // Below this version a portal keeps its default tuning: distance 192, weights from 0.02 to
    // 0.45 and the smooth curve.
    if (file.version >= kZoneVersionTuning) {
        portal.blendDistance = numbers.Read();
        portal.minimumBlend = numbers.Read();
        portal.maximumBlend = numbers.Read();
        portal.blendCurve = BlendCurve{reader.U8()};
        if (!reader.Ok()) return kShortTuning;
    }
    // The zones are all allocated before the first is read, so a portal may point to a later one.
    // With 3 zones, targets 0 to 2 pass.
    if (portal.targetZone >= file.zones.size()) return kPortalTarget;
    if (!numbers.AllFinite()) return kPortalValue;
    if (portal.blendCurve >= kBlendCurveNames.size()) return kPortalCurve;
    AudioZone_NormalizePortal(portal);
    return kNone;
}

AudioZoneFault ReadMetadataAndPortals(ByteReader& reader, ZoneValues values, const AudioZoneFile& file,
                                      AudioZone& zone) {
    zone.material = MaterialClass{reader.U8()};
    zone.flags = reader.U8();
    const size_t portalCount = reader.U16();
    if (!reader.Ok()) return kShortMetadata;
    if (zone.material >= kMaterialClassNames.size()) return kMaterial;
    // Checked before the resize, so a count from the file cannot allocate more than 16 portals.
    if (portalCount > kMaxAudioZonePortals) return kTooManyPortals;

    zone.portals.resize(portalCount);
    for (AudioZonePortal& portal : zone.portals) {
        if (const AudioZoneFault fault = ReadPortal(reader, values, file, portal); fault != kNone) return fault;
    }
    return kNone;
}

void BringIntoRange(AudioZone& zone) {
    zone.bounds = AudioZone_OrderBounds(zone.bounds);
    // A reverb gain of 5.5 becomes 4 and one of -1 becomes 0; the four filter gains below stop at
    // 1.
    for (float* gain : {&zone.reverbGain, &zone.occlusion}) *gain = B_ClampFloat(0, kMaxAudioZoneGain, *gain);
    for (float* gain : {&zone.directLF, &zone.directHF, &zone.wetLF, &zone.wetHF}) *gain = B_ClampFloat(0, 1, *gain);
    zone.transitionMs = std::min(zone.transitionMs, kMaxZoneTransitionMs);
    // Drops the bits that have no name: 0x0F becomes 0x07.
    zone.flags &= kKnownZoneFlags;
    for (AudioZonePortal& portal : zone.portals) portal.bounds = AudioZone_OrderBounds(portal.bounds);
}

AudioZoneFault ReadZone(ByteReader& reader, ZoneValues values, const AudioZoneFile& file, AudioZone& zone) {
    if (const AudioZoneFault fault = ReadProperties(reader, zone); fault != kNone) return fault;
    // Can run before the boxes are ordered, because swapping the ends of an axis does not change
    // whether they are equal.
    if (values == ZoneValues::kAsHeard && AudioZone_IsFlat(zone.bounds)) return kFlatZone;
    if (file.version >= kZoneVersionPortals) {
        if (const AudioZoneFault fault = ReadMetadataAndPortals(reader, values, file, zone); fault != kNone)
            return fault;
    }
    if (values == ZoneValues::kAsHeard) BringIntoRange(zone);
    return kNone;
}

std::string Describe(AudioZoneFault fault, uint32_t version) {
    switch (fault) {
        // Success leaves the switch and gives an empty text.
        case kNone: break;
        case kShortHeader: return "truncated header";
        case kTooLarge: return "file is too large";
        case kMagic: return "bad magic";
        case kVersion: return "unsupported version " + std::to_string(version);
        case kTooManyZones: return "too many zones";
        case kNoZones: return "no zones";
        case kShortZone: return "truncated zone record";
        case kPreset: return "unknown environment preset index";
        case kNameLength: return "invalid zone name length";
        case kFlatZone: return "zero-volume zone bounds";
        case kShortMetadata: return "truncated zone metadata";
        case kMaterial: return "unknown zone material class";
        case kTooManyPortals: return "too many zone portals";
        case kShortPortal: return "truncated zone portal record";
        case kShortTuning: return "truncated zone portal tuning";
        case kPortalTarget:
        case kPortalValue:
        case kPortalCurve: return "invalid zone portal record";
        case kTrailingBytes: return "trailing bytes";
    }
    return {};
}

}  // namespace

AudioZoneFault AudioZone_ReadFile(ByteSpan bytes, ZoneValues values, AudioZoneFile& file) {
    ByteReader reader(bytes);
    const uint32_t magic = reader.U32();
    // Stores the version before any check, since AudioZone_ParseFile puts it into the text for
    // kVersion, and drops zones left from an earlier call.
    file = {reader.U32(), {}};
    const uint32_t zoneCount = reader.U32();
    if (!reader.Ok()) return kShortHeader;
    // Exactly 1 << 20 = 1048576 bytes still pass.
    if (bytes.size() > kMaxAudioZoneFileSize) return kTooLarge;
    if (magic != kAudioZoneMagic) return kMagic;
    if (file.version < kZoneVersionBoxes || file.version > kZoneVersionTuning) return kVersion;
    if (zoneCount > kMaxAudioZones) return kTooManyZones;
    if (zoneCount == 0) return kNoZones;

    file.zones.resize(zoneCount);
    for (AudioZone& zone : file.zones) {
        if (const AudioZoneFault fault = ReadZone(reader, values, file, zone); fault != kNone) return fault;
    }
    // All announced zones have been read here, so leftover bytes mean that the count and the
    // content disagree.
    return reader.AtEnd() ? kNone : kTrailingBytes;
}

bool AudioZone_ParseFile(ByteSpan bytes, AudioZoneFile& file, std::string& error) {
    const AudioZoneFault fault = AudioZone_ReadFile(bytes, ZoneValues::kAsHeard, file);
    error = Describe(fault, file.version);
    return fault == kNone;
}
