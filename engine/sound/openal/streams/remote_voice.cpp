/*
 * Spreads the speech of remote players over a set of lanes, each with its own source and one
 * client at a time. Queuing a packet fills a lane but does not start it. Update does that, once a
 * second packet has arrived or the lane's wait is over.
 */
#include "engine/sound/openal/streams/remote_voice.h"

#include "engine/common/print.h"
#include "engine/platform/system.h"
#include "engine/sound/cvars.h"

namespace {

constexpr int kMaxGameplayReserve = 8;
constexpr int kMaxQueuedPackets = 20;
constexpr double kMaxQueuedSeconds = 32768.0 / 44100;

}  // namespace

RemoteVoice::RemoteVoice(const OpenALDevice& device, SourcePool& sources, StreamBufferPool& buffers) {
    // With 32 voices the half is capped at 8; with 6 voices 3 stay free, and with one voice still
    // 1.
    const int reserve = std::clamp(sources.VoiceCount() / 2, 1, kMaxGameplayReserve);
    while (LaneCount() < kVoiceLaneCount && sources.FreeCount() > reserve) {
        lanes_.push_back({{}, OpenALStream(device, sources, buffers, sources.takeFreeSource().name)});
    }
    if (LaneCount() < kVoiceLaneCount) {
        Com_DeveloperPrintf("OpenAL remote voice: allocated %i of %i retail lanes to preserve gameplay sources\n",
                            LaneCount(), kVoiceLaneCount);
    }
}

void RemoteVoice::queueRemoteVoice(int client, int rate, std::span<const int16_t> samples) {
    if (lanes_.empty()) return;
    // Played buffers go back first, so that a lane which ran dry no longer counts as active and a
    // busy one shows its true room.
    for (RemoteVoiceLane& lane : lanes_) lane.stream.reclaimProcessed();
    const int now = Sys_ElapsedMilliseconds();
    RemoteVoiceLane* lane = Snd_ChooseLane<RemoteVoiceLane>(lanes_, client, now);
    if (!lane)
        return Com_DeveloperPrintf("OpenAL remote voice: all lanes are busy; dropping client %i packet\n", client);
    if (lane->client != client) Vacate(*lane);

    if (!lane->Active()) lane->playAt = now + B_FloatToInt(sndCvars.voiceStep->value * 1000);
    // Room is counted in mono samples. The limit is about 0.743 s, so at 8000 Hz with 0.5 s queued
    // about 1944 samples still fit, and the rest of the packet is cut off.
    const int room = B_FloatToInt((kMaxQueuedSeconds - lane->stream.QueuedSeconds()) * rate);
    if (room <= 0 || lane->stream.QueuedCount() >= kMaxQueuedPackets) {
        return Com_DeveloperPrintf("OpenAL remote voice: client %i lane is full; dropping packet\n", client);
    }
    if (!lane->stream.queue(samples.first(std::min<size_t>(samples.size(), room)), 1, rate)) {
        return Com_DeveloperPrintf("OpenAL remote voice: could not queue client %i packet\n", client);
    }
    if (std::ssize(samples) > room)
        Com_DeveloperPrintf("OpenAL remote voice: client %i lane overflowed; truncated packet\n", client);
    // The lane is claimed only after a packet was queued, so a refused packet does not count as
    // activity.
    lane->client = client;
    lane->lastActivity = now;
}

void RemoteVoice::Vacate(RemoteVoiceLane& lane) {
    lane.stream.stop();
    // Only the tenancy part is assigned, so the stream keeps its source.
    static_cast<LaneTenancy&>(lane) = {};
    lane.playAt = 0;
}

void RemoteVoice::resetLaneStreams() {
    for (RemoteVoiceLane& lane : lanes_) Vacate(lane);
}

void RemoteVoice::Update(bool muted) {
    const int now = Sys_ElapsedMilliseconds();
    for (RemoteVoiceLane& lane : lanes_) {
        lane.stream.setGain(muted ? 0 : sndCvars.voiceVolume->value,
                            lane.stream.QueuedCount() > 1 || now >= lane.playAt);
    }
}
