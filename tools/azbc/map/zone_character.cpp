/*
 * Derives a zone's sound from its box and the statistics of its materials. The material is chosen
 * first, because the preset can depend on it; the preset then selects a row of acoustics, which
 * the material finally adjusts. Water and sky are judged by shared helpers, so that preset and
 * flags rest on the same tests, though a flag can be set without its preset. Everything is
 * computed afresh on each call, which lets merged zones be derived again.
 */
#include "tools/azbc/map/zone_character.h"

#include <algorithm>

#include "abi/world/contents.h"
#include "tools/azbc/map/contacts.h"

namespace azbc {
namespace {

/// The share of sky among a zone's surfaces that puts it outdoors; a huge zone needs less.
constexpr double kOutdoorSkyShare = 0.1;
constexpr double kHugeOutdoorSkyShare = 0.01;
constexpr float kHugeVolume = 1024 * 1024 * 256;

/// A box has a size when it reaches or passes any of these, in map units.
struct SizeLimits {
    float length;
    float height;
    float volume;
};
// Has no volume limit, as only length and height are compared with it; the zero left there would
// make any box with a volume exceed it.
constexpr SizeLimits kOpenAir = {256, 192};
constexpr SizeLimits kHall = {1536, 768, 512 * 512 * 384};
constexpr SizeLimits kRoom = {512, 320, 256 * 256 * 128};

constexpr float kHallwayAspect = 2.8f;
constexpr float kHallwayMaxWidth = 384;
constexpr float kHallwayMinLength = 256;
constexpr float kHallwayMaxHeight = 512;

struct PresetAcoustics {
    float reverbGain, occlusion, directLF, directHF, wetLF, wetHF;
    uint32_t transitionMs;
    uint8_t flags;
};

// Indexed by preset, so the rows must keep the order of the presets. A preset without a row would
// still compile, with zero gains.
constexpr PresetAcoustics kPresetAcoustics[kEnvironmentPresetNames.size()] = {
    {0.82f, 1.00f, 1.00f, 0.96f, 1.00f, 0.92f, 450, 0},                // small-room
    {0.96f, 1.00f, 1.00f, 0.96f, 1.00f, 0.92f, 650, 0},                // room
    {1.08f, 1.00f, 1.00f, 0.93f, 1.00f, 0.86f, 650, 0},                // stone-room
    {1.05f, 1.05f, 1.00f, 0.94f, 1.00f, 0.88f, 650, 0},                // hallway
    {1.15f, 0.90f, 1.00f, 0.96f, 1.00f, 0.95f, 800, 0},                // hall
    {0.55f, 0.80f, 1.00f, 1.00f, 1.00f, 0.88f, 900, kZoneOutdoor},     // outdoors
    {0.85f, 1.15f, 0.86f, 0.58f, 0.82f, 0.50f, 500, kZoneUnderwater},  // underwater
};

bool IsSubmerged(const MaterialStats& stats) {
    return (stats.contents & kMaskLiquid) || (stats.ruleFlags & kZoneUnderwater);
}

bool isOutdoorBySky(const MaterialStats& stats, const Bounds& box) {
    if (stats.ruleFlags & kZoneOutdoor) return true;
    // Also keeps a zone without any surfaces from dividing zero by zero.
    if (stats.skySurfaceWeight <= 0) return false;
    const double needed = clampedVolume(box) >= kHugeVolume ? kHugeOutdoorSkyShare : kOutdoorSkyShare;
    // With a sky weight of 5 in 100, the share of 0.05 is enough for a huge box but not for a
    // smaller one.
    return stats.skySurfaceWeight / stats.surfaceWeight >= needed;
}

MaterialClass ChooseMaterial(const MaterialStats& stats) {
    if (IsSubmerged(stats)) return kMaterialLiquid;
    // The first of equal weights wins, so a zone with no weights at all is neutral, and stone goes
    // before metal.
    return std::ranges::max({kMaterialNeutral, kMaterialStone, kMaterialMetal, kMaterialSky, kMaterialSoft}, {},
                            [&](MaterialClass material) { return stats.classWeights[material]; });
}

EnvironmentPreset chooseGeneratedPreset(const Bounds& box, const MaterialStats& stats, MaterialClass material) {
    // Any positive preset weight overrides the box, the sky and even the liquid; among equal
    // weights the lowest preset wins.
    if (const auto favoured = std::ranges::max_element(stats.presetWeights); *favoured > 0) {
        return static_cast<EnvironmentPreset>(favoured - stats.presetWeights.begin());
    }
    if (IsSubmerged(stats)) return kPresetUnderwater;

    // Thin boxes are widened to the minimum extent, which also bounds the divisor of the hallway
    // test.
    const Vec3 size = Max(box.Size(), Splat(kMinZoneExtent));
    const float length = std::max(size.x, size.y);
    const float width = std::min(size.x, size.y);
    // A box exactly at a limit does not exceed it: 512 by 200 by 80 is still a small room.
    const auto exceeds = [&](const SizeLimits& limits) {
        return length > limits.length || size.z > limits.height || size.x * size.y * size.z > limits.volume;
    };

    // A small box under the sky goes on to the indoor presets, yet deriveZoneCharacter still flags
    // it as outdoor.
    if (isOutdoorBySky(stats, box) && (length >= kOpenAir.length || size.z >= kOpenAir.height)) return kPresetOutdoors;
    if (exceeds(kHall)) return kPresetHall;
    // Must come before the room test, which would claim long passages by volume: 900 by 300 by 200
    // has an aspect of 3 and becomes a hallway.
    if (length / width > kHallwayAspect && width < kHallwayMaxWidth && length >= kHallwayMinLength &&
        size.z <= kHallwayMaxHeight) {
        return kPresetHallway;
    }
    if (!exceeds(kRoom)) return kPresetSmallRoom;
    return material == kMaterialStone || material == kMaterialMetal ? kPresetStoneRoom : kPresetRoom;
}

/// Metal rings longer and duller; soft surfaces swallow the reverberation.
void AdjustForMaterial(AudioZoneProperties& zone) {
    if (zone.material == kMaterialMetal) {
        constexpr float kMoreReverb = 0.12f, kMaxReverb = 1.3f, kMaxDirectHF = 0.92f, kMaxWetHF = 0.82f;
        zone.reverbGain = std::min(zone.reverbGain + kMoreReverb, kMaxReverb);
        zone.directHF = std::min(zone.directHF, kMaxDirectHF);
        zone.wetHF = std::min(zone.wetHF, kMaxWetHF);
    } else if (zone.material == kMaterialSoft) {
        constexpr float kLessReverb = 0.18f, kMinReverb = 0.45f, kLessOcclusion = 0.1f, kMinOcclusion = 0.65f,
                        kMaxWetHF = 0.78f;
        // The floors matter for presets that are already dry: outdoors would fall from 0.55 to
        // 0.37, and stays at 0.45 instead.
        zone.reverbGain = std::max(zone.reverbGain - kLessReverb, kMinReverb);
        zone.occlusion = std::max(zone.occlusion - kLessOcclusion, kMinOcclusion);
        zone.wetHF = std::min(zone.wetHF, kMaxWetHF);
    }
}

void applyPresetAcoustics(AudioZoneProperties& zone) {
    const PresetAcoustics& acoustics = kPresetAcoustics[zone.preset];
    zone.reverbGain = acoustics.reverbGain;
    zone.occlusion = acoustics.occlusion;
    zone.directLF = acoustics.directLF;
    zone.directHF = acoustics.directHF;
    zone.wetLF = acoustics.wetLF;
    zone.wetHF = acoustics.wetHF;
    zone.transitionMs = acoustics.transitionMs;
    // Adds to the flags set before, so a preset favoured by weight brings its own flag even where
    // sky or liquid did not.
    zone.flags |= acoustics.flags;
    AdjustForMaterial(zone);
}

}  // namespace

void deriveZoneCharacter(AudioZoneProperties& zone, const MaterialStats& stats) {
    zone.material = ChooseMaterial(stats);
    zone.preset = chooseGeneratedPreset(zone.bounds, stats, zone.material);
    // Assigned rather than added, so flags from before a merge do not linger; the lines below can
    // only add to it.
    zone.flags = kZoneGenerated;
    if (IsSubmerged(stats)) zone.flags |= kZoneUnderwater;
    if (isOutdoorBySky(stats, zone.bounds)) zone.flags |= kZoneOutdoor;
    applyPresetAcoustics(zone);
}

}  // namespace azbc
