#pragma once

#include "engine/sound/legacy/paint.h"
#include "engine/sound/music.h"
#include "engine/sound/voice_lanes.h"

/// How far a stream can be queued ahead of what is heard.
constexpr int kStreamRingFrames = 16384;

/// The queue that music and cinematics share.
class RawStream {
public:
    explicit RawStream(const MixClock& clock) : clock_(clock) {}

    /// Takes the first two channels.
    void S_RawSamples(const PcmView& pcm, float volume);
    /// Fills the queue with music.
    void S_StreamBackgroundTrack(MusicReader& music);
    void Clear() { end_ = 0; }
    void Restart() { end_ = clock_.sound; }
    void Paint(const PaintBlock& block) const;

private:
    const MixClock& clock_;
    MixTime end_ = 0;
    std::array<PaintFrame, kStreamRingFrames> ring_{};
};

class VoiceLanes {
public:
    explicit VoiceLanes(const MixClock& clock) : clock_(clock) {}

    void S_AddVoiceSamples(int client, int rate, std::span<const int16_t> samples);
    void S_ResetVoiceLanes();
    /// Forgets what lies before the mix. What lies in it is kept, since the next update mixes it again.
    void Advance();
    void S_MixVoiceLanes(const PaintBlock& block) const;
    int ActiveCount() const;

private:
    struct VoiceLane : LaneTenancy {
        MixTime read = 0;
        MixTime write = 0;
        std::array<int16_t, kStreamRingFrames> ring{};

        bool Active() const { return write > read; }
    };

    const MixClock& clock_;
    std::array<VoiceLane, kVoiceLaneCount> lanes_;
};
