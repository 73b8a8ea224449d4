/*
 * Builds the reverb and filter levels of a place from a preset or an audio zone, and mixes or
 * compares two such states. OpenAL_FindZoneEnvironment finds the zone at a point, makes its state
 * with fromZone, which starts from fromPreset, and mixes in the neighbour near a portal. Mixing
 * and comparing both walk through kBlendedLevels, so a level missing there would be neither mixed
 * nor noticed as different.
 */
#include "engine/sound/openal/space/environment.h"

#include <algorithm>

#include "base/text/text.h"
#include "engine/sound/openal/cvars.h"

namespace {

constexpr float kAudibleDifference = 0.01f;

struct PresetLevels {
    float sendGain, directHF, wetHF;
};
// Indexed by EnvironmentPreset, so the rows must keep the order of its values.
constexpr PresetLevels kPresetLevels[kEnvironmentPresetNames.size()] = {
    {0.30f, 0.95f, 1.00f},  // small-room
    {0.36f, 1.00f, 1.00f},  // room
    {0.46f, 0.95f, 0.95f},  // stone-room
    {0.40f, 0.95f, 0.95f},  // hallway
    {0.55f, 1.00f, 1.00f},  // hall
    {0.16f, 1.00f, 1.00f},  // outdoors
    {0.75f, 0.25f, 0.30f},  // underwater
};

constexpr float EnvironmentState::*kBlendedLevels[] = {
    &EnvironmentState::sendGain,    &EnvironmentState::directLF, &EnvironmentState::directHF,
    &EnvironmentState::wetLF,       &EnvironmentState::wetHF,    &EnvironmentState::occlusionScale,
    &EnvironmentState::portalBlend,
};

}  // namespace

EnvironmentState EnvironmentState::fromPreset(EnvironmentPreset preset) {
    EnvironmentState state = {{preset, preset}};
    // The cap comes after the cvar: underwater with a reverb gain of 1.5 gives 0.75 * 1.5 = 1.125,
    // held to 1.
    state.sendGain = std::min(kPresetLevels[preset].sendGain * alCvars.reverbGain->value, 1.0f);
    state.directHF = kPresetLevels[preset].directHF;
    state.wetHF = kPresetLevels[preset].wetHF;
    state.outdoor = preset == kPresetOutdoors;
    state.underwater = preset == kPresetUnderwater;
    return state;
}

EnvironmentState EnvironmentState::fromZone(const AudioZone& zone) {
    EnvironmentState state = fromPreset(zone.preset);
    state.sendGain = std::min(state.sendGain * zone.reverbGain, 1.0f);
    state.directLF = zone.directLF;
    state.directHF *= zone.directHF;
    state.wetLF = zone.wetLF;
    state.wetHF *= zone.wetHF;
    state.occlusionScale = zone.occlusion;
    state.transitionMs = static_cast<int>(zone.transitionMs);
    // A flag can only add to the preset: a zone with the outdoors preset is outdoor even without
    // kZoneOutdoor.
    state.outdoor |= (zone.flags & kZoneOutdoor) != 0;
    state.underwater |= (zone.flags & kZoneUnderwater) != 0;
    state.inZone = true;
    state.material = zone.material;
    state.zoneFlags = zone.flags;
    B_CopyPadded(state.zoneName, zone.name);
    return state;
}

EnvironmentState OpenAL_BlendEnvironments(const EnvironmentState& a, const EnvironmentState& b, float weight) {
    weight = B_ClampFloat(0, 1, weight);
    // At full weight b is returned unchanged, with its own presets in place of the pair a mix
    // would carry.
    if (weight >= 1) return b;
    // These traits are not mixed but taken whole from one side, b from a weight of 0.5 on.
    const PlaceTraits& nearer = weight < 0.5f ? a : b;
    EnvironmentState between = {{a.from, b.from, weight}, nearer};
    // Send gains of 0.30 and 0.46 at a weight of 0.25 give 0.34.
    for (const auto level : kBlendedLevels) between.*level = Lerp(a.*level, b.*level, weight);
    between.transitionMs = b.transitionMs;
    return between;
}

bool OpenAL_EnvironmentsDiffer(const EnvironmentState& a, const EnvironmentState& b) {
    // Levels may drift apart by up to kAudibleDifference and still count as equal; presets, traits
    // and transition time must match exactly.
    return a.from != b.from || static_cast<const PlaceTraits&>(a) != b || a.transitionMs != b.transitionMs ||
           std::ranges::any_of(kBlendedLevels,
                               [&](auto level) { return B_AbsFloat(a.*level - b.*level) > kAudibleDifference; });
}

std::optional<EnvironmentState> OpenAL_FindZoneEnvironment(std::span<const AudioZone> zones, Vec3 point) {
    const std::optional<size_t> zone = resolveZoneAt(zones, point);
    if (!zone) return std::nullopt;
    const EnvironmentState own = EnvironmentState::fromZone(zones[*zone]);
    const std::optional<PortalBlend> portal = portalBlendAt(zones, *zone, point);
    if (!portal) return own;

    const EnvironmentState neighbour = EnvironmentState::fromZone(zones[portal->neighbour]);
    const float weight = std::min(portal->weight, kMaxPortalBlend);
    EnvironmentState state = OpenAL_BlendEnvironments(own, neighbour, weight);
    // Set after the mix, which would otherwise leave a value interpolated from the two zones
    // instead of the capped weight.
    state.portalBlend = weight;
    state.neighbourName = neighbour.zoneName;
    return state;
}
