#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/math/bounds.h"

// Audio zones divide a map into boxes that each name an acoustic environment. The compiler azbc writes them and the
// engine's OpenAL back end reads them.

constexpr size_t kMaxAudioZones = 1024;
constexpr size_t kMaxAudioZonePortals = 16;
/// In bytes.
constexpr size_t kMaxAudioZoneName = 63;
constexpr float kMaxAudioZoneGain = 4;
constexpr uint32_t kDefaultZoneTransitionMs = 650;
constexpr uint32_t kMaxZoneTransitionMs = 10000;
constexpr float kMinPortalBlendDistance = 1;
constexpr float kMaxPortalBlendDistance = 4096;

enum EnvironmentPreset : uint32_t {
    kPresetSmallRoom,
    kPresetRoom,
    kPresetStoneRoom,
    kPresetHallway,
    kPresetHall,
    kPresetOutdoors,
    kPresetUnderwater,
};
inline constexpr std::array kEnvironmentPresetNames = {"small-room", "room",     "stone-room", "hallway",
                                                       "hall",       "outdoors", "underwater"};

enum MaterialClass : uint8_t {
    kMaterialUnknown,
    kMaterialNeutral,
    kMaterialStone,
    kMaterialMetal,
    kMaterialLiquid,
    kMaterialSky,
    kMaterialSoft,
};
inline constexpr std::array kMaterialClassNames = {"unknown", "neutral", "stone", "metal", "liquid", "sky", "soft"};

enum ZoneFlags : uint8_t {
    kZoneGenerated = 1 << 0,  ///< Made from the map's leaves, not written by hand.
    kZoneOutdoor = 1 << 1,
    kZoneUnderwater = 1 << 2,
    kKnownZoneFlags = kZoneGenerated | kZoneOutdoor | kZoneUnderwater,
};

/// How a portal's weight grows as the listener comes closer.
enum BlendCurve : uint8_t { kCurveSmooth, kCurveLinear, kCurveEaseIn, kCurveEaseOut };
inline constexpr std::array kBlendCurveNames = {"smooth", "linear", "ease-in", "ease-out"};

/// An opening through which a neighbouring zone is heard.
struct AudioZonePortal {
    uint32_t targetZone = 0;
    Bounds bounds{};             ///< May be flat.
    float openness = 0;          ///< 0..1.
    float blendDistance = 192;   ///< How far from the opening the neighbour is heard, in map units.
    float minimumBlend = 0.02f;  ///< Weights up to this count as none.
    float maximumBlend = 0.45f;
    BlendCurve blendCurve = kCurveSmooth;
};

/// All of a zone but its portals.
struct AudioZoneProperties {
    std::string name;
    Bounds bounds{};
    EnvironmentPreset preset = kPresetSmallRoom;
    float reverbGain = 1;  ///< 0..4, scales the preset's send level.
    float occlusion = 1;   ///< 0..4, scales the muffling by walls.
    /// Filter gains of the dry and the reverberated path, 0..1.
    float directLF = 1, directHF = 1, wetLF = 1, wetHF = 1;
    uint32_t transitionMs = kDefaultZoneTransitionMs;
    int32_t priority = 0;  ///< Where zones overlap, the greater wins.
    MaterialClass material = kMaterialUnknown;
    uint8_t flags = 0;  ///< ZoneFlags.
};

struct AudioZone : AudioZoneProperties {
    std::vector<AudioZonePortal> portals;
};

/// The box with the smaller value of each axis in `mins`.
constexpr Bounds AudioZone_OrderBounds(const Bounds& box) { return {Min(box.mins, box.maxs), Max(box.mins, box.maxs)}; }

constexpr bool AudioZone_IsFlat(const Bounds& box) {
    return box.mins.x == box.maxs.x || box.mins.y == box.maxs.y || box.mins.z == box.maxs.z;
}

constexpr float AudioZone_Volume(const Bounds& box) {
    const Vec3 size = box.Size();
    return size.y * size.x * size.z;
}

/// Brings the openness and the tuning into their ranges.
void AudioZone_NormalizePortal(AudioZonePortal& portal);

/// The zone that owns a point: of those that hold it the one of highest priority, then the smallest, then the first.
std::optional<size_t> resolveZoneAt(std::span<const AudioZone> zones, Vec3 point);

struct PortalBlend {
    size_t neighbour;  ///< Index of the zone beyond the portal.
    float weight;      ///< Above 0.
};

/// The neighbour that is heard most strongly at a point of a zone.
std::optional<PortalBlend> portalBlendAt(std::span<const AudioZone> zones, size_t zone, Vec3 point);
