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

    /// Takes the first two channels. Between updates: what it queues is heard from the next update on.
    void S_RawSamples(const PcmView& pcm, float volume);
    /// Fills the queue with music, just before the update mixes.
    void S_StreamBackgroundTrack(MusicReader& music);
    void Clear() { start_ = end_ = 0; }
    /// Drops what is queued: the stream begins again where the next update still paints it.
    void Restart() { BeginAt(ResumePoint()); }
    void Paint(const PaintBlock& block) const;

private:
    MixTime ResumePoint() const;
    void BeginAt(MixTime time) { start_ = end_ = time; }
    void Append(const PcmView& pcm, float volume);

    const MixClock& clock_;
    MixTime start_ = 0;  ///< Where the stream last began: what the ring holds before it is stale.
    MixTime end_ = 0;    ///< The frame after the last one queued.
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
