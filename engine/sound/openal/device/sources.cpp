#include "engine/sound/openal/device/sources.h"

#include "engine/common/print.h"
#include "engine/sound/backend.h"
#include "engine/sound/openal/cvars.h"
#include "engine/sound/openal/device/names.h"

namespace {

constexpr int kMaxVoiceSources = 104;
constexpr Attenuation kNoAttenuation = {1, kSoundFarDistance, 0};
/// A source that is panned fully stands this far to the side for one unit ahead.
constexpr float kPanWidth = 2;

}  // namespace

SourcePool::~SourcePool() {
    for (const ALuint source : all_) {
        resetSource(source);
        al_.alDeleteSources(1, &source);
    }
}

ALuint SourcePool::genSource() {
    ALuint source = 0;
    al_.alGetError();
    al_.alGenSources(1, &source);
    if (const ALenum error = al_.alGetError(); error != AL_NO_ERROR || source == 0) {
        Com_DeveloperPrintf("^3WARNING: OpenAL source allocation failed (%s)\n", OpenAL_AlErrorName(error));
        return 0;
    }
    resetSource(source);
    all_.push_back(source);
    return source;
}

bool SourcePool::GenerateVoiceSources() {
    for (; voiceCount_ < kMaxVoiceSources; ++voiceCount_) {
        const ALuint source = genSource();
        if (!source) break;
        free_.push_back(source);
    }
    return voiceCount_ > 0;
}

ALuint SourcePool::takeFreeSource() {
    if (free_.empty()) return 0;
    const ALuint source = free_.back();
    free_.pop_back();
    return source;
}

void SourcePool::returnSource(ALuint source) {
    resetSource(source);
    free_.push_back(source);
}

void SourcePool::resetSource(ALuint source) const {
    al_.alSourceStop(source);
    al_.alSourcei(source, AL_BUFFER, 0);
    al_.alSourcei(source, AL_LOOPING, AL_FALSE);
    if (device_.effects.available) {
        al_.alSourcei(source, AL_DIRECT_FILTER, AL_FILTER_NULL);
        al_.alSource3i(source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    }
    al_.alSourcef(source, AL_MIN_GAIN, 0);
    for (const ALenum factor : {AL_GAIN, AL_MAX_GAIN, AL_PITCH}) al_.alSourcef(source, factor, 1);
    PlaceAtListener(source, 0, false);
}

void SourcePool::PlaceAtListener(ALuint source, float pan, bool directChannels) const {
    setSpatialize(source, false);
    setDirectChannels(source, directChannels);
    al_.alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    applyDistanceAttenuation(source, kNoAttenuation, 0);
    al_.alSource3f(source, AL_POSITION, kPanWidth * pan, 0, -1);
    al_.alSource3f(source, AL_VELOCITY, 0, 0, 0);
}

void SourcePool::PlaceInWorld(ALuint source, Vec3 origin, Vec3 velocity, const Attenuation& attenuation) const {
    setSpatialize(source, true);
    setDirectChannels(source, false);
    al_.alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    const bool attenuates = device_.capabilities.AttenuatesByDistance();
    applyDistanceAttenuation(source, attenuates ? attenuation : kNoAttenuation, alCvars.airAbsorption->value);
    al_.alSource3f(source, AL_POSITION, origin.x, origin.y, origin.z);
    al_.alSource3f(source, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
}

std::optional<ALint> SourcePool::Query(ALuint source, ALenum what) const {
    ALint value = 0;
    if (al_.Try([&] { al_.alGetSourcei(source, what, &value); })) return value;
    return std::nullopt;
}

void SourcePool::setSpatialize(ALuint source, bool on) const {
    if (device_.capabilities.sourceSpatialize) al_.alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, on);
}

void SourcePool::setDirectChannels(ALuint source, bool on) const {
    if (!device_.capabilities.directChannels) return;
    const ALint mode = device_.capabilities.directChannelsRemix ? AL_REMIX_UNMATCHED_SOFT : AL_DROP_UNMATCHED_SOFT;
    al_.alSourcei(source, AL_DIRECT_CHANNELS_SOFT, on ? mode : AL_FALSE);
}

void SourcePool::applyDistanceAttenuation(ALuint source, const Attenuation& attenuation, float airAbsorption) const {
    al_.alSourcef(source, AL_REFERENCE_DISTANCE, attenuation.nearDistance);
    al_.alSourcef(source, AL_MAX_DISTANCE, attenuation.farDistance);
    al_.alSourcef(source, AL_ROLLOFF_FACTOR, attenuation.rolloff);
    if (device_.effects.available) al_.alSourcef(source, AL_AIR_ABSORPTION_FACTOR, airAbsorption);
}
