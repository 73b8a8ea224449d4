#pragma once

#include "abi/sound/audio_zones.h"
#include "base/bytes/byte_reader.h"

// The ".azb" file that lies beside a map.

constexpr uint32_t kAudioZoneMagic = B_FourCC("ZRAZ");
constexpr size_t kMaxAudioZoneFileSize = 1 << 20;

enum AudioZoneVersion : uint32_t {
    kZoneVersionBoxes = 1,
    kZoneVersionPortals = 2,  ///< Adds material, flags and portals.
    kZoneVersionTuning = 3,   ///< Adds the portals' blend tuning.
};

enum class AudioZoneFault {
    kNone,
    kShortHeader,
    kTooLarge,
    kMagic,
    kVersion,
    kTooManyZones,
    kNoZones,
    kShortZone,
    kPreset,
    kNameLength,
    kFlatZone,
    kShortMetadata,
    kMaterial,
    kTooManyPortals,
    kShortPortal,
    kShortTuning,
    kPortalTarget,
    kPortalCurve,
    kPortalValue,  ///< A portal number that is not finite; a listing counts it as a field it could not read.
    kTrailingBytes,
};

struct AudioZoneFile {
    uint32_t version = 0;
    std::vector<AudioZone> zones;
};

enum class ZoneValues {
    kAsStored,  ///< For a listing. Only the portals' tuning is brought into range.
    kAsHeard,   ///< Boxes ordered, values in range, and no flat zone.
};

/// After a fault the zones are to be discarded.
AudioZoneFault AudioZone_ReadFile(ByteSpan bytes, ZoneValues values, AudioZoneFile& file);

/// Reads the zones as the engine hears them. On failure `error` says why.
bool AudioZone_ParseFile(ByteSpan bytes, AudioZoneFile& file, std::string& error);
