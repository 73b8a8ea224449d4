/*
 * Keeps one loop record per entity and turns the active records into paint channels. Requests only
 * fill in records; Spatialize then gathers them into channels, and Paint adds those channels to a
 * block. A new or dropped loop therefore changes what is heard through the channel list, which is
 * rebuilt at each Spatialize.
 */
#include "engine/sound/legacy/loops.h"

#include <algorithm>
#include <bitset>

#include "engine/common/error.h"
#include "engine/sound/cvars.h"

namespace {

constexpr int kLastingLoopVolume = 90;
/// A loop speeds up when in a second it will be this many times as far away, by the square of the distance.
constexpr float kDopplerThreshold = 100;
constexpr float kMaxDopplerScale = 50;

// Compares squared distances now and one second on. From 10 units away to 300 gives 90000 / (100 *
// 100) = 9, while an approaching or slow source falls below 1 and is held at 1.
float DopplerScale(const LoopRequest& request, Vec3 listener) {
    if (request.lasting || !sndCvars.doppler->integer || request.velocity == kVecZero) return 1;
    const float now = DistanceSquared(listener, request.origin);
    const float soon = DistanceSquared(listener, request.origin + request.velocity);
    return B_ClampFloat(1, kMaxDopplerScale, soon / (now * kDopplerThreshold));
}

}  // namespace

void LoopingSounds::S_AddLoopingSound(const LoopRequest& request, LegacySample& sample, int listenerEntity) {
    if (sample.missing) return;
    if (sample.length == 0) Com_RaiseError(kErrorDrop, "%s has length 0", sample.name.c_str());
    LegacyLoopSound& loop = loops_[request.entity];
    loop = {request.origin, &sample, true, request.lasting};
    loop.dopplerScale = DopplerScale(request, OriginOf(listenerEntity));
}

void LoopingSounds::S_ResetLoopingSounds() { S_DropLoopingSounds(true); }

void LoopingSounds::S_DropLoopingSounds(bool killAll) {
    // Without killAll, lasting loops stay active and the others must be requested again.
    for (LegacyLoopSound& loop : loops_) loop.active = loop.active && loop.lasting && !killAll;
    channels_.clear();
}

void LoopingSounds::Clear() {
    loops_.fill({});
    channels_.clear();
}

void LoopingSounds::Spatialize(const MixerListener& listener, MixTime now) {
    channels_.clear();
    std::bitset<kMaxGameEntities> merged;
    for (size_t first = 0; first < loops_.size() && !channels_.full(); ++first) {
        if (!loops_[first].active || merged[first]) continue;
        Playback channel = {loops_[first].sample, {}, loops_[first].dopplerScale};
        channel.sample->lastUse = now;

        for (size_t i = first; i < loops_.size(); ++i) {
            const LegacyLoopSound& loop = loops_[i];
            // A loop with its own Doppler scale can lead a channel but cannot join another's,
            // since a channel has one scale.
            if (!loop.active || loop.sample != channel.sample || merged[i] || (i != first && loop.dopplerScale != 1))
                continue;
            merged[i] = true;
            const StereoVolume volume =
                S_SpatialVolumes(listener, loop.origin, loop.lasting ? kLastingLoopVolume : kNormalVolume);
            channel.volume = {std::min(channel.volume.left + volume.left, kMaxChannelVolume),
                              std::min(channel.volume.right + volume.right, kMaxChannelVolume)};
        }
        if (channel.volume.Audible()) channels_.push_back(channel);
    }
}

void LoopingSounds::Paint(const PaintBlock& block, int masterGain) const {
    for (const Playback& channel : channels_) {
        // The position follows from the mix time alone: a block at 10000 starts a loop of 3000
        // frames at frame 1000.
        if (channel.Audible())
            S_PaintChannel16(channel, static_cast<int>(block.start % channel.sample->length), masterGain, block.frames);
    }
}
