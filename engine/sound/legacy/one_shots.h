#pragma once

#include <optional>

#include "engine/sound/legacy/loops.h"

/// The channels of the sounds that play once.
class OneShotChannels {
public:
    explicit OneShotChannels(const MixClock& clock) : clock_(clock) {}

    void S_StartSound(const OneShotRequest& request, LegacySample& sample, int listenerEntity);
    void Clear() { channels_.fill({}); }

    void Spatialize(const MixerListener& listener, const LoopingSounds& entities);
    /// Fixes the start of new sounds, and frees the channels of those that have been heard to their end.
    void Advance();
    void Paint(const PaintBlock& block, int masterGain) const;
    void PrintAudible() const;

private:
    /// Free when it has no sample.
    struct LegacyChannel : Playback {
        MixTime allocated = 0;
        std::optional<MixTime> start;  ///< None until the next mix.
        int entity = 0;
        int entityChannel = 0;
        int masterVolume = 0;
        std::optional<Vec3> origin;  ///< None to follow the entity.
    };

    bool IsFlood(int entity, const LegacySample& sample, int listenerEntity) const;
    LegacyChannel* TakeChannel(int entity, const LegacySample& sample, int listenerEntity);

    const MixClock& clock_;
    std::array<LegacyChannel, kMaxOneShots> channels_;
};
