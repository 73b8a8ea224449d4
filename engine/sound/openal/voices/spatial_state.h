#pragma once

#include "abi/game/limits.h"
#include "engine/common/util/entity_set.h"
#include "engine/sound/openal/space/listener.h"
#include "engine/sound/openal/space/surroundings.h"
#include "engine/sound/openal/voices/voice.h"

/// The listener, its surroundings, and every voice that sounds in them.
class OpenALSpatialState {
public:
    OpenALSpatialState(OpenALDevice& device, SourcePool& sources);
    OpenALSpatialState(const OpenALSpatialState&) = delete;
    ~OpenALSpatialState() { stopAll(); }

    void startVoice(const OneShotRequest& request, const OpenALSample& sample);
    void addLoop(const LoopRequest& request, const OpenALSample& sample);
    /// Transient loops end at the next update unless they are added again; with `lastingToo`, so do the others.
    void ExpireLoops(bool lastingToo);
    void EndLoop(int entity);
    void EndAllLoops();
    void stopAll();

    void SetListener(const Listener& placement);
    void SetEntityOrigin(int entity, Vec3 origin) { entityOrigins_[entity] = origin; }
    void updateVoices(bool muted);

    const Listener& CurrentListener() const { return listener_; }
    const Surroundings& CurrentSurroundings() const { return surroundings_; }
    /// Not all of these are active.
    std::span<const OpenALVoice> OneShots() const { return oneShots_; }
    std::span<const OpenALVoice> Loops() const { return loops_; }
    float DistanceTo(const OpenALVoice& voice) const { return Distance(PositionOf(voice), listener_.origin); }

private:
    Vec3 PositionOf(const OpenALVoice& voice) const {
        return voice.origin ? *voice.origin : entityOrigins_[voice.entity];
    }
    /// A one-shot by the name of its source. A runtime keeps its sources in tables in the order of their names, so
    /// that asking them in this order walks its memory forward.
    struct SourceOfVoice {
        ALuint source;
        uint8_t voice;
        auto operator<=>(const SourceOfVoice&) const = default;
    };
    SourceOfVoice EntryOf(const OpenALVoice& oneShot) const;
    void Clear(OpenALVoice& voice);
    void ClearOneShot(OpenALVoice& voice);
    void UpdateSurroundings(int now);
    /// Those whose source has played to the end, or can no longer be asked.
    void ClearEndedOneShots();
    bool IsFlood(const OpenALVoice& wanted) const;
    bool IsOutOfEarshot(const OpenALVoice& wanted) const;
    OpenALVoice* findVictim();
    void UpdateOneShots(const ListeningScene& scene);
    void UpdateLoop(OpenALVoice& loop, const ListeningScene& scene);
    /// False when it has no source and none can be spared for it.
    bool PlayLoop(OpenALVoice& loop, const ListeningScene& scene);

    OpenALDevice& device_;
    SourcePool& sources_;
    MovingListener listener_;
    Surroundings surroundings_;
    std::array<OpenALVoice, kMaxOneShots> oneShots_;
    std::array<OpenALVoice, kMaxGameEntities> loops_;
    std::vector<SourceOfVoice> bySource_;  ///< Every active one-shot, in the order of its source's name.
    MapAnswers mapAnswers_;
    EntitySet activeLoops_;  ///< The entities whose loop record is active, so that the idle ones cost nothing.
    std::array<Vec3, kMaxGameEntities> entityOrigins_{};
    bool lastingLoopsExpire_ = false;
};
