#pragma once

#include "engine/sound/openal/streams/stream.h"
#include "engine/sound/voice_lanes.h"

/// Plays the speech of other players.
class RemoteVoice {
public:
    /// Takes the sources of its lanes from the pool, but leaves enough for the game.
    RemoteVoice(const OpenALDevice& device, SourcePool& sources, StreamBufferPool& buffers);

    void queueRemoteVoice(int client, int rate, std::span<const int16_t> samples);
    void resetLaneStreams();
    void Update(bool muted);

    int LaneCount() const { return static_cast<int>(lanes_.size()); }
    int ActiveCount() const { return static_cast<int>(std::ranges::count_if(lanes_, &RemoteVoiceLane::Active)); }

private:
    struct RemoteVoiceLane : LaneTenancy {
        OpenALStream stream;
        int playAt = 0;  ///< A lone packet waits until then for the next one.

        bool Active() const { return stream.QueuedCount() > 0; }
    };

    /// Empties it and leaves it to no one.
    static void Vacate(RemoteVoiceLane& lane);

    std::vector<RemoteVoiceLane> lanes_;
};
