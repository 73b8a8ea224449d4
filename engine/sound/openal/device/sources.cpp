/*
 * Makes OpenAL sources, lends them out and brings them back to a known state. Each source made
 * stays listed until the pool is destroyed, while the voice sources also move through a free list
 * that is used as a stack. Settings are compared with a record of what the source was told, and an
 * empty record causes everything to be sent. Destruction still calls OpenAL, so the runtime must
 * outlive the pool.
 */
#include "engine/sound/openal/device/sources.h"

#include <algorithm>
#include <utility>

#include "engine/common/print.h"
#include "engine/sound/backend.h"
#include "engine/sound/openal/cvars.h"
#include "engine/sound/openal/device/names.h"
#include "engine/sound/openal/device/told.h"

namespace {

constexpr int kMaxVoiceSources = 104;
// A rolloff of 0 keeps the gain at 1 for any distance d: in the inverse model, 1 / (1 + 0 * (d -
// 1)) = 1.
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

LentSource SourcePool::MakeSource() {
    ALuint source = 0;
    al_.alGetError();
    al_.alGenSources(1, &source);
    if (const ALenum error = al_.alGetError(); error != AL_NO_ERROR || source == 0) {
        Com_DeveloperPrintf("^3WARNING: OpenAL source allocation failed (%s)\n", OpenAL_AlErrorName(error));
        return {};
    }
    all_.push_back(source);
    return {source, resetSource(source)};
}

bool SourcePool::GenerateVoiceSources() {
    // voiceCount_ is the loop counter itself, so a second call carries on where the first stopped.
    // If the runtime refuses the 61st source, 60 remain and the result is still true.
    for (; voiceCount_ < kMaxVoiceSources; ++voiceCount_) {
        const ALuint source = MakeSource().name;
        if (!source) break;
        free_.push_back(source);
    }
    return voiceCount_ > 0;
}

LentSource SourcePool::takeFreeSource(ALuint givenBackJustNow) {
    // Forgotten on every call, even when nothing is free, so a kept reset serves at most the next
    // loan.
    const std::optional<LentSource> givenBack = std::exchange(lastGivenBack_, std::nullopt);
    if (free_.empty()) return {};
    const ALuint source = free_.back();
    free_.pop_back();
    // After returnSource(7), takeFreeSource(7) with 7 at the back skips a second reset. The
    // default 0 never matches, as no pooled source has that name, so the source is then reset with
    // nothing taken as known.
    if (givenBack && source == givenBack->name && source == givenBackJustNow) return *givenBack;
    return {source, resetSource(source)};
}

void SourcePool::returnSource(ALuint source, const HeldSettings& held) {
    lastGivenBack_ = {source, resetSource(source, held)};
    // Listed twice, a source could be lent to two borrowers at once.
    if (std::ranges::find(free_, source) == free_.end()) free_.push_back(source);
}

SourcePlacement SourcePool::resetSource(ALuint source, HeldSettings held) {
    // The stop has to come before the buffer is taken away, since OpenAL refuses to change the
    // buffer of a playing source. insert() reports true only for a source not yet known to be
    // stopped.
    if (stopped_.insert(source).second) al_.alSourceStop(source);
    al_.alSourcei(source, AL_BUFFER, 0);
    if (OpenAL_Changes(held.looping, false)) al_.alSourcei(source, AL_LOOPING, AL_FALSE);
    if (device_.effects.available) {
        if (OpenAL_Changes(held.directFilter, ALuint{AL_FILTER_NULL}))
            al_.alSourcei(source, AL_DIRECT_FILTER, AL_FILTER_NULL);
        if (OpenAL_Changes(held.send, std::pair<ALuint, ALuint>(AL_EFFECTSLOT_NULL, AL_FILTER_NULL)))
            al_.alSource3i(source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    }
    if (OpenAL_Changes(held.minGain, 0.0f)) al_.alSourcef(source, AL_MIN_GAIN, 0);
    const std::pair<ALenum, std::optional<float>&> factors[] = {
        {AL_GAIN, held.gain}, {AL_MAX_GAIN, held.maxGain}, {AL_PITCH, held.pitch}};
    for (const auto& [factor, told] : factors) {
        if (OpenAL_Changes(told, kResetSourceFactor)) al_.alSourcef(source, factor, kResetSourceFactor);
    }
    PlaceAtListener(source, 0, false, held.placement);
    return held.placement;
}

void SourcePool::Play(ALuint source) {
    // Left in the set, the source would not be stopped by its next reset.
    stopped_.erase(source);
    al_.alSourcePlay(source);
}

void SourcePool::PlaceAtListener(ALuint source, float pan, bool directChannels, SourcePlacement& told) const {
    setSpatialize(source, false, told);
    setDirectChannels(source, directChannels, told);
    if (OpenAL_Changes(told.relative, true)) al_.alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    applyDistanceAttenuation(source, kNoAttenuation, 0, told);
    // In OpenAL -z is ahead and +x is right. A pan of 0.5 gives (1, 0, -1), 45 degrees to the
    // right; a pan of 1 gives (2, 0, -1), about 63 degrees.
    if (const Vec3 position = {kPanWidth * pan, 0, -1}; OpenAL_Changes(told.position, position))
        al_.alSource3f(source, AL_POSITION, position.x, position.y, position.z);
    if (OpenAL_Changes(told.velocity, kVecZero)) al_.alSource3f(source, AL_VELOCITY, 0, 0, 0);
}

void SourcePool::PlaceInWorld(ALuint source, Vec3 origin, Vec3 velocity, const Attenuation& attenuation,
                              SourcePlacement& told) const {
    setSpatialize(source, true, told);
    // Direct channels bypass the panning that a place in the world needs.
    setDirectChannels(source, false, told);
    if (OpenAL_Changes(told.relative, false)) al_.alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
    const bool attenuates = device_.capabilities.AttenuatesByDistance();
    applyDistanceAttenuation(source, attenuates ? attenuation : kNoAttenuation, alCvars.airAbsorption->value, told);
    if (OpenAL_Changes(told.position, origin)) al_.alSource3f(source, AL_POSITION, origin.x, origin.y, origin.z);
    if (OpenAL_Changes(told.velocity, velocity))
        al_.alSource3f(source, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
}

std::optional<ALint> SourcePool::Query(ALuint source, ALenum what) const {
    ALint value = 0;
    if (al_.Try([&] { al_.alGetSourcei(source, what, &value); })) return value;
    return std::nullopt;
}

// `values` needs at least as many entries as `sources`. When all goes well, 104 sources cost 104
// queries and two error reads, where Query would take two reads for each.
void SourcePool::QueryEach(std::span<const ALuint> sources, ALenum what, std::span<std::optional<ALint>> values) const {
    al_.alGetError();
    for (size_t i = 0; i < sources.size(); ++i) {
        ALint value = 0;
        al_.alGetSourcei(sources[i], what, &value);
        values[i] = value;
    }
    // An error stays until it is read, so one read tells whether any of them failed. Only then is each asked alone.
    if (al_.alGetError() == AL_NO_ERROR) return;
    for (size_t i = 0; i < sources.size(); ++i) values[i] = Query(sources[i], what);
}

bool SourcePool::IsPlaying(ALuint source) const {
    // A source that cannot be asked writes nothing, and so counts as stopped.
    ALint state = AL_STOPPED;
    al_.alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void SourcePool::setSpatialize(ALuint source, bool on, SourcePlacement& told) const {
    if (device_.capabilities.sourceSpatialize && OpenAL_Changes(told.spatialize, on))
        al_.alSourcei(source, AL_SOURCE_SPATIALIZE_SOFT, on);
}

void SourcePool::setDirectChannels(ALuint source, bool on, SourcePlacement& told) const {
    if (!device_.capabilities.directChannels) return;
    // Noted as the mode and not as on or off, so a change between remix and drop is sent too.
    const ALint mode = device_.capabilities.directChannelsRemix ? AL_REMIX_UNMATCHED_SOFT : AL_DROP_UNMATCHED_SOFT;
    if (const ALint value = on ? mode : AL_FALSE; OpenAL_Changes(told.directChannels, value))
        al_.alSourcei(source, AL_DIRECT_CHANNELS_SOFT, value);
}

void SourcePool::applyDistanceAttenuation(ALuint source, const Attenuation& attenuation, float airAbsorption,
                                          SourcePlacement& told) const {
    if (OpenAL_Changes(told.referenceDistance, attenuation.nearDistance))
        al_.alSourcef(source, AL_REFERENCE_DISTANCE, attenuation.nearDistance);
    if (OpenAL_Changes(told.maxDistance, attenuation.farDistance))
        al_.alSourcef(source, AL_MAX_DISTANCE, attenuation.farDistance);
    if (OpenAL_Changes(told.rolloff, attenuation.rolloff))
        al_.alSourcef(source, AL_ROLLOFF_FACTOR, attenuation.rolloff);
    // Without EFX the setting is neither sent nor noted, so it stays unknown.
    if (device_.effects.available && OpenAL_Changes(told.airAbsorption, airAbsorption))
        al_.alSourcef(source, AL_AIR_ABSORPTION_FACTOR, airAbsorption);
}
