#pragma once

#include "engine/sound/openal/samples/registry.h"
#include "engine/sound/openal/space/environment.h"

/// What a sound is, for the way it is filtered.
enum class SoundClass {
    kNeutral,
    kWorld,
    kWeapon,
    kVoice,
    kItem,
    kBody,
    kSelf,
    kLocal,
    kAnnouncer,
    kStereo,
    kMultichannel,
    kUnderwater
};
inline constexpr std::array kSoundClassNames = {"neutral",   "world",  "weapon",       "voice",
                                                "item",      "body",   "self",         "local",
                                                "announcer", "stereo", "multichannel", "underwater"};

/// Less than this is not sent to the reverb.
constexpr float kMinWetGain = 0.001f;

/// Sounds on these channels have no place in the world.
constexpr bool IsNonSpatialChannel(int channel) {
    return channel == kChannelOwner || channel == kChannelInterface || channel == kChannelAnnouncer;
}

/// The levels of a voice's two paths, before its class has had its say.
struct PathLevels {
    float directGain;
    float directHF;
    float wetGain;
    float sendHF;
    float occlusion;
};

struct VoiceTone {
    SoundClass soundClass = SoundClass::kNeutral;
    FilterShape direct;
    FilterShape send;

    const char* ClassName() const { return kSoundClassNames[static_cast<size_t>(soundClass)]; }
};

SoundClass OpenAL_ClassifyVoice(const OpenALSample& sample, int channel, bool isListener, bool positional,
                                bool underwater);
/// For a sound in the world, at a distance in map units.
PathLevels OpenAL_PathLevels(const EnvironmentState& environment, float occlusion, float distance, float wetScale);
VoiceTone OpenAL_ShapeTone(SoundClass soundClass, bool positional, const PathLevels& levels,
                           const EnvironmentState& environment);
