#pragma once

#include "engine/sound/openal/device/effects.h"

/// A neighbouring zone is never heard more strongly than this, so the listener's own zone keeps its character.
constexpr float kMaxPortalBlend = 0.45f;

/// What kind of place the listener is in. These do not blend.
struct PlaceTraits {
    using Name = std::array<char, kMaxAudioZoneName + 1>;

    bool outdoor = false;
    bool underwater = false;
    bool inZone = false;
    MaterialClass material = kMaterialUnknown;
    uint8_t zoneFlags = 0;
    Name zoneName{};
    Name neighbourName{};  ///< Of the zone that is heard through a portal.

    bool operator==(const PlaceTraits&) const = default;
};

/// How the listener's surroundings colour every sound.
struct EnvironmentState : PresetBlend, PlaceTraits {
    float sendGain = 0.18f;  ///< The level of the reverb, 0..1.
    /// Filter gains of the dry and the reverberated path, 0..1.
    float directLF = 1, directHF = 0.95f, wetLF = 1, wetHF = 1;
    float occlusionScale = 1;
    float portalBlend = 0;
    int transitionMs = kDefaultZoneTransitionMs;

    static EnvironmentState fromPreset(EnvironmentPreset preset);
    static EnvironmentState fromZone(const AudioZone& zone);
};

EnvironmentState OpenAL_BlendEnvironments(const EnvironmentState& a, const EnvironmentState& b, float weight);
/// Whether going from one to the other is worth a transition.
bool OpenAL_EnvironmentsDiffer(const EnvironmentState& a, const EnvironmentState& b);
/// Nothing when no zone holds the point.
std::optional<EnvironmentState> OpenAL_FindZoneEnvironment(std::span<const AudioZone> zones, Vec3 point);
/// Guesses from the walls around a point.
EnvironmentState OpenAL_ProbeEnvironment(Vec3 point);

constexpr float SmoothStep(float t) { return (3 - 2 * t) * t * t; }
