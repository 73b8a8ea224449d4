/*
 * Runs a fixed set of channels for sounds that play once. S_StartSound refuses floods, then takes
 * a free channel or drops an old sound, and leaves the start time open. Advance sets that time
 * just before the next mix and frees the channel once the sound has been heard, while Spatialize
 * renews the volumes in between. All times are frames of the shared clock.
 */
#include "engine/sound/legacy/one_shots.h"

#include <algorithm>

#include "engine/common/print.h"
#include "engine/sound/audibility.h"
#include "engine/sound/legacy/cvars.h"

bool OneShotChannels::IsFlood(int entity, const LegacySample& sample, int listenerEntity) const {
    int copies = 0;
    for (const LegacyChannel& channel : channels_) {
        if (channel.sample != &sample || channel.entity != entity) continue;
        // A repeat at the very same clock position is refused without a message; for the world
        // entity it goes on to the age test.
        if (channel.allocated == clock_.sound && entity != kEntityWorld) return true;
        // The age is cut to whole milliseconds: at 22050 Hz, 440 frames count as 19 ms and 441 as
        // 20. The lower bound of 1 on the rate prevents a division by zero.
        if (const int64_t ageMs = (clock_.sound - channel.allocated) * 1000 / std::max(clock_.Rate(), 1);
            ageMs < kDoubleStartMs) {
            Com_DeveloperPrintf("^3S_StartSound: Double start (%d ms < 20 ms) for %s\n", static_cast<int>(ageMs),
                                sample.name.c_str());
            return true;
        }
        ++copies;
    }
    const int limit = Snd_CopyLimit(entity == listenerEntity);
    // Copies are those already held, so with a limit of 4 a fifth still starts and a sixth is
    // refused.
    if (copies > limit)
        Com_DeveloperPrintf("^3S_StartSound: %s hit the concurrent channels limit (%d)\n", sample.name.c_str(), limit);
    return copies > limit;
}

// Tries a free channel, then the oldest dispensable sound of the same entity, then the oldest
// dispensable one of anybody. Returns null when nothing may be dropped.
OneShotChannels::LegacyChannel* OneShotChannels::TakeChannel(int entity, const LegacySample& sample,
                                                             int listenerEntity) {
    // The last channel is taken first, so that the first goes to the sound started last.
    const auto free = std::find_if(channels_.rbegin(), channels_.rend(),
                                   [](const LegacyChannel& channel) { return channel.sample == nullptr; });
    if (free != channels_.rend()) return &*free;

    const auto oldestWhere = [&](auto qualifies) {
        LegacyChannel* oldest = nullptr;
        for (LegacyChannel& channel : channels_) {
            // Starting the comparison at the present time spares sounds that were allocated at
            // this very clock position.
            if (channel.allocated < (oldest ? oldest->allocated : clock_.sound) && qualifies(channel))
                oldest = &channel;
        }
        return oldest;
    };
    const auto dispensable = [&](const LegacyChannel& channel) {
        return channel.entity != listenerEntity && channel.entityChannel != kChannelAnnouncer;
    };
    LegacyChannel* victim =
        oldestWhere([&](const LegacyChannel& channel) { return dispensable(channel) && channel.entity == entity; });
    if (!victim) victim = oldestWhere(dispensable);
    // The last resort may drop even the listener's own sounds and the announcer, but only when the
    // first channel, the last to be handed out, belongs to the listener.
    if (!victim && channels_[0].entity == listenerEntity)
        victim = oldestWhere([](const LegacyChannel&) { return true; });

    if (victim) {
        Com_DeveloperPrintf("^3S_StartSound: No more channels free for %s, dropping earliest sound: %s\n",
                            sample.name.c_str(), victim->sample->name.c_str());
    } else {
        Com_DeveloperPrintf("^3S_StartSound: No more channels free for %s\n", sample.name.c_str());
    }
    return victim;
}

void OneShotChannels::S_StartSound(const OneShotRequest& request, LegacySample& sample, int listenerEntity) {
    // Rounds to the nearest step; a request that rounds to 0 takes no channel.
    const auto volume = static_cast<int>(request.volume * kNormalVolume + 0.5f);
    if (volume == 0) return;
    if (mixerCvars.show->integer == kTraceStarts)
        Com_ConsolePrintf("%i : %s\n", static_cast<int>(clock_.painted), sample.name.c_str());
    // Set before the flood check, so even a refused request keeps the sample from being the oldest
    // in memory.
    sample.lastUse = clock_.sound;
    if (IsFlood(request.entity, sample, listenerEntity)) return;

    // The new channel plays at its full volume on both sides until the next Spatialize places it.
    LegacyChannel* channel = TakeChannel(request.entity, sample, listenerEntity);
    if (!channel) return;
    *channel = {{&sample, {volume, volume}}, clock_.sound, std::nullopt, request.entity, request.channel, volume};
    if (request.origin) channel->origin = *request.origin;
}

void OneShotChannels::Spatialize(const MixerListener& listener, const LoopingSounds& entities) {
    for (LegacyChannel& channel : channels_) {
        if (!channel.sample) continue;
        if (channel.entity == listener.entity) {
            channel.volume = {channel.masterVolume, channel.masterVolume};
            continue;
        }
        const Vec3 origin = channel.origin ? *channel.origin : entities.OriginOf(channel.entity);
        // A sound out of the listener's potentially visible set is silenced but keeps its channel
        // and its timing, so it can come back partway through.
        channel.volume = Snd_PvsAllows(listener.origin, origin)
                             ? S_SpatialVolumes(listener, origin, channel.masterVolume)
                             : StereoVolume{};
    }
}

// A sound starts where painting resumes, so its beginning is not lost, but ends by what has been
// heard. Started at 1000 with 500 frames, it is freed once clock_.sound reaches 1500.
void OneShotChannels::Advance() {
    for (LegacyChannel& channel : channels_) {
        if (!channel.sample) continue;
        if (!channel.start) {
            channel.start = clock_.painted;
        } else if (*channel.start + channel.sample->length <= clock_.sound) {
            channel = {};
        }
    }
}

void OneShotChannels::Paint(const PaintBlock& block, int masterGain) const {
    for (const LegacyChannel& channel : channels_) {
        if (!channel.Audible()) continue;
        // Paints only the overlap of sound and block. For a block from 4096 to 8192 and a sound of
        // 1000 frames started at 5000, that is 5000 to 6000, from the sample's frame 0.
        const MixTime from = std::max(block.start, *channel.start);
        const MixTime to = std::min(block.End(), *channel.start + channel.sample->length);
        if (from >= to) continue;
        S_PaintChannel16(channel, static_cast<int>(from - *channel.start), masterGain,
                         {&block.At(from), static_cast<size_t>(to - from)});
    }
}

void OneShotChannels::PrintAudible() const {
    int count = 0;
    for (const LegacyChannel& channel : channels_) {
        if (!channel.sample || !channel.volume.Audible()) continue;
        Com_ConsolePrintf("%d %d %s\n", channel.volume.left, channel.volume.right, channel.sample->name.c_str());
        ++count;
    }
    Com_ConsolePrintf("----(%i)---- painted: %i\n", count, static_cast<int>(clock_.painted));
}
