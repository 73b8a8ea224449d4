#include "engine/sound/openal/voices/voice.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/sound/audibility.h"
#include "engine/sound/cvars.h"
#include "engine/sound/openal/device/told.h"

namespace {

/// The distance models never reach silence, so a sound is faded out from this share of its range on.
constexpr float kFadeStart = 0.85f;
/// Smaller changes are not sent to the runtime.
constexpr float kGainTolerance = 0.0005f;
constexpr float kShapeTolerance = 0.002f;

/// A voice's filters: one on the way to the speakers, one on the way to the reverb.
enum FilterPath { kDirectPath, kSendPath, kFilterCount };

struct Panning {
    float gain = 1;
    float pan = 0;
};

/// For a voice that the runtime does not attenuate: the gain at the nearer ear.
Panning PanOf(const Listener& listener, Vec3 position, const Attenuation& range) {
    Vec3 direction = position - listener.origin;
    const float beyond = std::max(B_VecNormalize(direction) - range.nearDistance, 0.0f);
    const float closeness = B_ClampFloat(0, 1, 1 - beyond / (range.farDistance - range.nearDistance));
    const float rightward = B_ClampFloat(-1, 1, -Dot(direction, listener.axis[kAxisLeft]));
    return {closeness * (1 + B_AbsFloat(rightward)) / 2, closeness > 0 ? rightward : 0};
}

float DistanceFade(float distance, const Attenuation& range) {
    return 1 - SmoothStep(B_ClampFloat(0, 1, (distance / range.farDistance - kFadeStart) / (1 - kFadeStart)));
}

SourceGains GainsOf(const VoiceMix& mix) {
    const float gain = B_ClampFloat(0, kMaxVolume, B_ClampFloat(0, 1, mix.directGain) * mix.finalGain);
    return {gain, B_ClampFloat(1, kMaxVolume, gain)};
}

bool GainMoved(float wanted, float told) { return B_AbsFloat(wanted - told) > kGainTolerance; }

bool SameShape(const FilterShape& a, const FilterShape& b) {
    return a.kind == b.kind && std::max({B_AbsFloat(a.gain - b.gain), B_AbsFloat(a.gainLF - b.gainLF),
                                         B_AbsFloat(a.gainHF - b.gainHF)}) <= kShapeTolerance;
}

}  // namespace

void OpenALVoice::Acquire(const OpenALDevice& device, const LentSource& source) {
    source_ = source.name;
    placement_ = source.placement;
    std::array<ALuint, kFilterCount> filters;
    std::array<FilterSettings, kFilterCount> told;
    device.effects.CreateFilters(filters, told);
    directFilter_ = filters[kDirectPath];
    sendFilter_ = filters[kSendPath];
    directFilterTold_ = told[kDirectPath];
    sendFilterTold_ = told[kSendPath];
    device.al.alSourcei(source_, AL_BUFFER, static_cast<ALint>(sample->buffer));
    // A lent source is reset: it plays once, at the pitch of its sample.
    if (looping) device.al.alSourcei(source_, AL_LOOPING, AL_TRUE);
    if (!OpenAL_SameBits(sample->rule.pitch, kResetSourceFactor))
        device.al.alSourcef(source_, AL_PITCH, sample->rule.pitch);
}

HeldSettings OpenALVoice::Held() const {
    // The reset on lending left the least gain at nothing, and a voice never changes it.
    HeldSettings held = {.looping = looping,
                         .directFilter = attached_.direct,
                         .send = attached_.send,
                         .minGain = 0,
                         .pitch = sample->rule.pitch,
                         .placement = placement_};
    if (applied_) {
        held.gain = applied_->gains.gain;
        held.maxGain = applied_->gains.maxGain;
    }
    return held;
}

void OpenALVoice::release(const OpenALDevice& device, SourcePool& sources) {
    if (source_) sources.returnSource(std::exchange(source_, 0), Held());
    placement_ = {};
    std::array<ALuint, kFilterCount> filters;
    filters[kDirectPath] = std::exchange(directFilter_, 0);
    filters[kSendPath] = std::exchange(sendFilter_, 0);
    device.effects.DeleteFilters(filters);
    directFilterTold_ = sendFilterTold_ = {};
    attached_ = {};
    pending_.reset();
    applied_.reset();
}

void OpenALVoice::Decide(const OpenALCapabilities& capabilities, const ListeningScene& scene, Vec3 position) {
    const ChannelLayout layout = sample->layout;
    const bool isListener = entity == scene.listener.entity;
    const bool hasPlace = !isListener && !IsNonSpatialChannel(channel);
    const bool canPlaceStereo =
        layout == kStereoLayout && sndCvars.spatializeStereo->integer && capabilities.sourceSpatialize;
    mix.positional = hasPlace && (layout == kMonoLayout || canPlaceStereo);
    mix.directChannels = !mix.positional && layout.kind == LayoutPcm && layout != kMonoLayout;
    // The listener's own sounds are at its head, wherever its entity was last placed.
    mix.distance = isListener ? 0 : Distance(position, scene.listener.origin);

    const Panning panning = hasPlace ? PanOf(scene.listener, position, sample->Range()) : Panning{};
    mix.pan = layout == kMonoLayout ? panning.pan : 0;
    float gain = mix.positional && capabilities.AttenuatesByDistance() ? 1 : panning.gain;
    if (mix.positional) gain *= DistanceFade(mix.distance, sample->Range());

    const bool unseen = mix.positional && !Snd_PvsAllows(scene.listener.origin, position);
    if (hasPlace && !unseen) {
        occlusion.Update(scene.listener.origin, position, scene.environment, scene.now, scene.mapAnswers);
    } else {
        occlusion.resetOcclusion(scene.now);
    }
    PathLevels levels = OpenAL_PathLevels(scene.environment, occlusion.current, mix.distance, sample->rule.wetScale);
    if (scene.muted || unseen) gain = levels.wetGain = 0;
    if (IsNonSpatialChannel(channel)) levels.wetGain = 0;

    mix.finalGain = B_ClampFloat(0, kMaxVolume, gain * sample->rule.volume * volume);
    mix.directGain = levels.directGain;
    mix.wetGain = levels.wetGain;
    const SoundClass soundClass = ClassOf(isListener, mix.positional, scene.environment.underwater);
    mix.tone = OpenAL_ShapeTone(soundClass, mix.positional, levels, scene.environment);
}

SoundClass OpenALVoice::ClassOf(bool isListener, bool positional, bool underwater) {
    if (!class_ || class_->isListener != isListener || class_->positional != positional ||
        class_->underwater != underwater) {
        class_ = {isListener, positional, underwater,
                  OpenAL_ClassifyVoice(*sample, channel, isListener, positional, underwater)};
    }
    return class_->soundClass;
}

void OpenALVoice::updateVoice(const OpenALDevice& device, const SourcePool& sources, const ListeningScene& scene,
                              Vec3 position) {
    FilterCheck check(device.al);
    UpdateSharingCheck(device, sources, scene, position, check);
    HandFiltersOver(device, check.Passed());
}

void OpenALVoice::UpdateSharingCheck(const OpenALDevice& device, const SourcePool& sources, const ListeningScene& scene,
                                     Vec3 position, FilterCheck& check) {
    Decide(device.capabilities, scene, position);
    if (mix.positional) {
        sources.PlaceInWorld(source_, position, velocity, sample->Range(), placement_);
    } else {
        sources.PlaceAtListener(source_, mix.pan, mix.directChannels, placement_);
    }
    applyVoiceGains(device, check);
}

void OpenALVoice::applyVoiceGains(const OpenALDevice& device, FilterCheck& check) {
    const SourceGains gains = GainsOf(mix);
    // A source that was just lent holds the gains of a reset, and its filters are yet to be told their shapes.
    const bool lent = !applied_;
    if (lent) applied_ = {{kResetSourceFactor, kResetSourceFactor}, mix.tone};
    // While the filters keep their shapes, only a gain that has moved enough is sent; a new shape takes both as they
    // are.
    const bool reshaped =
        lent || !SameShape(mix.tone.direct, applied_->tone.direct) || !SameShape(mix.tone.send, applied_->tone.send);
    const auto send = [&](ALenum name, float wanted, float& told) {
        if (reshaped ? !OpenAL_SameBits(wanted, told) : GainMoved(wanted, told))
            device.al.alSourcef(source_, name, told = wanted);
    };
    send(AL_MAX_GAIN, gains.maxGain, applied_->gains.maxGain);
    send(AL_GAIN, gains.gain, applied_->gains.gain);
    if (!reshaped) return;
    applied_->tone = mix.tone;
    if (device.effects.available) TellFilters(device, check);
}

void OpenALVoice::TellFilters(const OpenALDevice& device, FilterCheck& check) {
    const OpenALEffects& effects = device.effects;
    // A send at full strength needs no filter, but is a send all the same.
    const ALuint slot = mix.wetGain > kMinWetGain ? effects.ReverbSlot() : AL_EFFECTSLOT_NULL;
    pending_ = {effects.TellFilter(directFilter_, mix.tone.direct, directFilterTold_, check), slot,
                slot ? effects.TellFilter(sendFilter_, mix.tone.send, sendFilterTold_, check) : ConfiguredFilter{}};
}

void OpenALVoice::RetellFilters(const OpenALDevice& device) {
    const OpenALEffects& effects = device.effects;
    const auto retell = [&](ConfiguredFilter& configured, ALuint filter, const FilterShape& shape,
                            FilterSettings& told) {
        if (!configured.changed) return;
        told = {};
        configured = effects.configureFilter(filter, shape, told);
    };
    retell(pending_->direct, directFilter_, mix.tone.direct, directFilterTold_);
    retell(pending_->send, sendFilter_, mix.tone.send, sendFilterTold_);
}

void OpenALVoice::HandFiltersOver(const OpenALDevice& device, bool checkPassed) {
    if (!pending_) return;
    if (!checkPassed) RetellFilters(device);
    // A source holds a copy of each filter: one that was told something is handed to it again.
    const auto [direct, slot, send] = *std::exchange(pending_, std::nullopt);
    if (OpenAL_Changes(attached_.direct, direct.name) || direct.changed)
        device.al.alSourcei(source_, AL_DIRECT_FILTER, static_cast<ALint>(direct.name));
    if (OpenAL_Changes(attached_.send, std::pair(slot, send.name)) || send.changed) {
        device.al.alSource3i(source_, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), 0,
                             static_cast<ALint>(send.name));
    }
}
