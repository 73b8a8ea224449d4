/*
 * Decides which sounds get an OpenAL source, and keeps those sources in step with the listener and
 * the surroundings. One-shots take a free source or steal one from a quiet voice, while loops
 * belong to an entity and can go on without a source. ExpireLoops unmarks the loops, addLoop marks
 * the ones still wanted, and the next updateVoices ends the rest according to their kind. The
 * sorted bySource_ list mirrors the active one-shots, so the two must change together.
 */
#include "engine/sound/openal/voices/spatial_state.h"

#include <algorithm>
#include <bitset>

#include "engine/platform/system.h"
#include "engine/sound/audibility.h"
#include "engine/sound/cvars.h"

namespace {

/// A sound a little beyond its range is still started, since the listener may come closer.
constexpr float kStartRangeMargin = 1.15f;
/// Loops leave this many sources to the sounds that play once.
constexpr int kOneShotReserve = 12;
/// Of voices that are about equally loud, the oldest gives way.
constexpr float kEqualLoudness = 0.01f;

float Loudness(const VoiceMix& mix) {
    // Within the near distance only the gains count; at twice that distance the loudness is
    // halved.
    return kSoundNearDistance / std::max(kSoundNearDistance, mix.distance) * mix.finalGain * mix.directGain;
}

OpenALVoice* Quietest(std::span<OpenALVoice> voices, auto qualifies) {
    OpenALVoice* quietest = nullptr;
    for (OpenALVoice& voice : voices) {
        if (!voice.Active() || !qualifies(voice)) continue;
        // The -1 makes the first voice that qualifies win. Later, with 0.300 held and 0.305
        // compared, the two count as equal and the earlier start time decides.
        const float louder = quietest ? Loudness(voice.mix) - Loudness(quietest->mix) : -1;
        if (louder < -kEqualLoudness || (louder <= kEqualLoudness && voice.startTime < quietest->startTime))
            quietest = &voice;
    }
    return quietest;
}

}  // namespace

OpenALSpatialState::OpenALSpatialState(OpenALDevice& device, SourcePool& sources) : device_(device), sources_(sources) {
    bySource_.reserve(kMaxOneShots);
    // Until the game places the listener, it stands at the origin and faces along x.
    device_.placeListener(listener_.origin, listener_.velocity, listener_.axis);
    device_.effects.applyEnvironmentReverb(surroundings_.Current());
}

void OpenALSpatialState::Clear(OpenALVoice& voice) {
    if (!voice.Active()) return;
    // Release needs the voice's source, so it must come before the fields are wiped.
    voice.release(device_, sources_);
    voice = {};
}

OpenALSpatialState::SourceOfVoice OpenALSpatialState::EntryOf(const OpenALVoice& oneShot) const {
    // The index comes from the address, so the voice must be an element of oneShots_ and not a
    // copy.
    return {oneShot.Source(), static_cast<uint8_t>(&oneShot - oneShots_.data())};
}

void OpenALSpatialState::ClearOneShot(OpenALVoice& voice) {
    if (!voice.Active()) return;
    // The entry is found by the voice's source, so this must happen before Clear.
    const auto [first, last] = std::ranges::equal_range(bySource_, EntryOf(voice));
    bySource_.erase(first, last);
    Clear(voice);
}

void OpenALSpatialState::EndLoop(int entity) {
    Clear(loops_[entity]);
    activeLoops_.Remove(entity);
}

void OpenALSpatialState::EndAllLoops() {
    // EndLoop removes the entity being visited, so ForEach must allow that. updateVoices relies on
    // it too.
    activeLoops_.ForEach([&](int entity) { EndLoop(entity); });
}

void OpenALSpatialState::stopAll() {
    for (OpenALVoice& voice : oneShots_) ClearOneShot(voice);
    EndAllLoops();
    lastingLoopsExpire_ = false;
}

bool OpenALSpatialState::IsFlood(const OpenALVoice& wanted) const {
    int copies = 0;
    for (const OpenALVoice& voice : oneShots_) {
        if (voice.sample != wanted.sample || voice.entity != wanted.entity) continue;
        // The same sample started twice on an entity within this time would only double its
        // loudness.
        if (wanted.startTime - voice.startTime < kDoubleStartMs) return true;
        ++copies;
    }
    // The new sound is not counted: with a limit of 4, a fifth copy still starts and a sixth is
    // refused.
    return copies > Snd_CopyLimit(wanted.entity == listener_.entity);
}

bool OpenALSpatialState::IsOutOfEarshot(const OpenALVoice& wanted) const {
    // Until the listener is placed, a distance to it means nothing, so no sound is refused for
    // being far away.
    if (IsNonSpatialChannel(wanted.channel) || wanted.entity == listener_.entity || !listener_.placedAt) return false;
    return DistanceTo(wanted) > wanted.sample->Range().farDistance * kStartRangeMargin;
}

OpenALVoice* OpenALSpatialState::findVictim() {
    // The listener's own sounds and the announcer are spared at first, and give way only when no
    // other one-shot is active.
    OpenALVoice* victim = Quietest(oneShots_, [&](const OpenALVoice& voice) {
        return voice.entity != listener_.entity && voice.channel != kChannelAnnouncer;
    });
    return victim ? victim : Quietest(oneShots_, [](const OpenALVoice&) { return true; });
}

void OpenALSpatialState::startVoice(const OneShotRequest& request, const OpenALSample& sample) {
    OpenALVoice wanted;
    wanted.sample = &sample;
    wanted.entity = request.entity;
    wanted.channel = request.channel;
    if (request.origin) wanted.origin = *request.origin;
    wanted.volume = request.volume;
    wanted.startTime = Sys_ElapsedMilliseconds();
    // Checked before a voice is chosen, so that a refused sound never costs another one its
    // source.
    if (!sample.buffer || IsFlood(wanted) || IsOutOfEarshot(wanted)) return;

    const auto unused = std::ranges::find(oneShots_, false, &OpenALVoice::Active);
    // An unused voice is not enough, because loops draw on the same sources. When none is free and
    // no one-shot is active, the sound is dropped.
    OpenALVoice* voice = unused != oneShots_.end() && sources_.FreeCount() > 0 ? &*unused : findVictim();
    if (!voice) return;
    // A stolen voice's source is the last one given back, and is lent again at once.
    const ALuint stolen = voice->Source();
    // Must come before the assignment, which would overwrite the source that the old entry is
    // found by.
    ClearOneShot(*voice);
    *voice = wanted;
    voice->Acquire(device_, sources_.takeFreeSource(stolen));
    const SourceOfVoice entry = EntryOf(*voice);
    bySource_.insert(std::ranges::upper_bound(bySource_, entry), entry);
    // Updated before it plays, so that its first moments already have the right place, gain and
    // filters.
    voice->updateVoice(device_, sources_,
                       {listener_, surroundings_.Current(), wanted.startTime, Snd_IsFocusMuted(), &mapAnswers_},
                       PositionOf(*voice));
    sources_.Play(voice->Source());
}

void OpenALSpatialState::addLoop(const LoopRequest& request, const OpenALSample& sample) {
    if (!sample.buffer) return;
    OpenALVoice& loop = loops_[request.entity];
    // A different sample needs a fresh start. The same one keeps its source and plays on without a
    // break.
    if (loop.sample != &sample) Clear(loop);
    activeLoops_.Add(request.entity);
    loop.sample = &sample;
    loop.entity = request.entity;
    loop.looping = true;
    loop.transient = !request.lasting;
    loop.refreshed = true;
    loop.origin = request.origin;
    loop.velocity = sndCvars.doppler->integer ? request.velocity : kVecZero;
}

void OpenALSpatialState::ExpireLoops(bool lastingToo) {
    // Kept until the next updateVoices, so a later call without lastingToo does not take the
    // request back.
    lastingLoopsExpire_ |= lastingToo;
    activeLoops_.ForEach([&](int entity) { loops_[entity].refreshed = false; });
}

void OpenALSpatialState::UpdateSurroundings(int now) {
    surroundings_.updateEnvironment(listener_.origin, now);
    device_.effects.applyEnvironmentReverb(surroundings_.Current());
}

void OpenALSpatialState::SetListener(const Listener& placement) {
    const int now = Sys_ElapsedMilliseconds();
    listener_.updateListener(placement, now);
    // The device is told after updateListener, which has just worked out the new velocity.
    device_.placeListener(listener_.origin, listener_.velocity, listener_.axis);
    UpdateSurroundings(now);
}

bool OpenALSpatialState::PlayLoop(OpenALVoice& loop, const ListeningScene& scene) {
    if (!loop.Source()) {
        // Only a loop without a source has to respect the reserve: with 12 free it waits, with 13
        // it takes one.
        if (sources_.FreeCount() <= kOneShotReserve) return false;
        loop.Acquire(device_, sources_.takeFreeSource());
    }
    loop.updateVoice(device_, sources_, scene, PositionOf(loop));
    if (!sources_.IsPlaying(loop.Source())) sources_.Play(loop.Source());
    return true;
}

void OpenALSpatialState::UpdateLoop(OpenALVoice& loop, const ListeningScene& scene) {
    // A transient loop ends as soon as it was not added again. A lasting one also needs an
    // ExpireLoops call that included lasting loops.
    if (!loop.refreshed && (loop.transient || lastingLoopsExpire_)) return EndLoop(loop.entity);

    if (loop.entity != listener_.entity && DistanceTo(loop) >= loop.sample->Range().farDistance) {
        // A loop that cannot be heard goes on without a source.
        loop.release(device_, sources_);
    } else if (!PlayLoop(loop, scene)) {
        // It keeps its mark while it waits for a source.
        return;
    }
    // This uses up the mark of a transient loop, which must be added again before the next update.
    // A lasting loop stays marked until ExpireLoops.
    loop.refreshed = !loop.transient;
}

void OpenALSpatialState::ClearEndedOneShots() {
    std::array<ALuint, kMaxOneShots> asked{};
    std::ranges::transform(bySource_, asked.begin(), &SourceOfVoice::source);
    std::array<std::optional<ALint>, kMaxOneShots> answers;
    sources_.QueryEach(std::span(asked).first(bySource_.size()), AL_SOURCE_STATE, answers);

    // Collected first and cleared afterwards, since ClearOneShot erases from bySource_ and would
    // shift the entries away from their answers.
    std::bitset<kMaxOneShots> ended;
    for (size_t i = 0; i < bySource_.size(); ++i) {
        if (answers[i] == AL_PLAYING || answers[i] == AL_PAUSED) continue;
        // A source that gave no answer also ends its voice, but is not noted as stopped, because
        // its state is unknown.
        if (answers[i]) sources_.NoteStopped(bySource_[i].source);
        ended.set(bySource_[i].voice);
    }
    for (size_t index = 0; index < kMaxOneShots; ++index) {
        if (ended[index]) ClearOneShot(oneShots_[index]);
    }
}

void OpenALSpatialState::UpdateOneShots(const ListeningScene& scene) {
    // They are all playing already, so their sources may take their filters once all of them are told.
    FilterCheck check(device_.al);
    for (OpenALVoice& voice : oneShots_) {
        if (voice.Active()) voice.UpdateSharingCheck(device_, sources_, scene, PositionOf(voice), check);
    }
    // One check covers the filters of all voices, so its result is known only after the whole
    // first pass, and a second pass hands them over.
    const bool passed = check.Passed();
    for (OpenALVoice& voice : oneShots_) {
        if (voice.Active()) voice.HandFiltersOver(device_, passed);
    }
}

void OpenALSpatialState::updateVoices(bool muted) {
    const ListeningScene scene = {listener_, surroundings_.Current(), Sys_ElapsedMilliseconds(), muted, &mapAnswers_};
    // Ended one-shots go first, so that their sources are free for loops that wait for one.
    ClearEndedOneShots();
    UpdateSurroundings(scene.now);

    UpdateOneShots(scene);
    activeLoops_.ForEach([&](int entity) { UpdateLoop(loops_[entity], scene); });
    // Cleared only after every loop has been looked at, so one request covers them all.
    lastingLoopsExpire_ = false;
}
