#pragma once

#include "abi/game/limits.h"
#include "base/fixed_vector.h"
#include "engine/sound/legacy/spatial.h"

/// Where each entity is, and the sound that it keeps making.
class LoopingSounds {
public:
    void S_AddLoopingSound(const LoopRequest& request, LegacySample& sample, int listenerEntity);
    void S_ResetLoopingSounds();
    void S_DropLoopingSounds(bool killAll);
    void S_EndEntityLoop(int entity) { loops_[entity].active = false; }
    void S_UpdateEntityPosition(int entity, Vec3 origin) { loops_[entity].origin = origin; }
    void Clear();

    Vec3 OriginOf(int entity) const { return loops_[entity].origin; }

    /// Decides what is heard until the next call. Loops of the same sample share one channel.
    void Spatialize(const MixerListener& listener, MixTime now);
    void Paint(const PaintBlock& block, int masterGain) const;

private:
    struct LegacyLoopSound {
        Vec3 origin = kVecZero;
        LegacySample* sample = nullptr;
        bool active = false;
        bool lasting = false;
        float dopplerScale = 1;
    };

    std::array<LegacyLoopSound, kMaxGameEntities> loops_;
    FixedVector<Playback, kMaxOneShots> channels_;
};
