#pragma once

#include "engine/sound/openal/space/occlusion.h"
#include "engine/sound/openal/voices/tone.h"

/// What the last update decided for a voice.
struct VoiceMix {
    float finalGain = 0;
    float directGain = 1;
    float wetGain = 0;
    float pan = 0;       ///< -1 is left and 1 is right.
    float distance = 0;  ///< From the listener.
    bool positional = false;
    bool directChannels = false;
    VoiceTone tone;
};

/// The levels that a voice's source is given.
struct SourceGains {
    float gain;     ///< 0..2.
    float maxGain;  ///< 1..2: a voice louder than 1 is not held back.
};

struct AppliedLevels {
    SourceGains gains;
    VoiceTone tone;
};

/// The filters that a source holds copies of, as it was last told them.
struct AttachedFilters {
    std::optional<ALuint> direct;
    std::optional<std::pair<ALuint, ALuint>> send;  ///< The effect slot, and the filter on the way to it.
};

/// A voice's class, and what it was found from that may change while the voice plays.
struct NotedClass {
    bool isListener;
    bool positional;
    bool underwater;
    SoundClass soundClass;
};

/// What a voice is heard in.
struct ListeningScene {
    const Listener& listener;
    const EnvironmentState& environment;
    int now;
    bool muted;
    MapAnswers* mapAnswers = nullptr;  ///< Shared by the voices heard in it.
};

/// A sample that is being played, once or in a loop.
class OpenALVoice {
public:
    bool Active() const { return sample != nullptr; }
    ALuint Source() const { return source_; }
    /// The filter on its way to the reverb; 0 without one.
    ALuint SendFilter() const { return sendFilter_; }

    /// Gives it a source, which it sets up for its sample.
    void Acquire(const OpenALDevice& device, const LentSource& source);
    /// Falls silent, and gives its source back.
    void release(const OpenALDevice& device, SourcePool& sources);
    /// Decides how it sounds from that place, and tells its source.
    void updateVoice(const OpenALDevice& device, const SourcePool& sources, const ListeningScene& scene, Vec3 position);
    /// The same, but its filters are told their shapes under a check that it shares with other voices, and its source
    /// takes them only in HandFiltersOver, once that check is done.
    void UpdateSharingCheck(const OpenALDevice& device, const SourcePool& sources, const ListeningScene& scene,
                            Vec3 position, FilterCheck& check);
    /// Where the check failed, each filter that was told something is told everything again, under a check of its own.
    void HandFiltersOver(const OpenALDevice& device, bool checkPassed);

    const OpenALSample* sample = nullptr;
    int entity = 0;
    int channel = kChannelAuto;
    std::optional<Vec3> origin;  ///< None to follow the entity.
    Vec3 velocity = kVecZero;
    float volume = 1;
    int startTime = 0;

    bool looping = false;
    bool transient = false;  ///< A loop that ends unless it is added in every frame.
    bool refreshed = false;

    Occlusion occlusion;
    VoiceMix mix;

private:
    /// What its source holds, as far as it told it.
    HeldSettings Held() const;
    void Decide(const OpenALCapabilities& capabilities, const ListeningScene& scene, Vec3 position);
    void applyVoiceGains(const OpenALDevice& device, FilterCheck& check);
    void TellFilters(const OpenALDevice& device, FilterCheck& check);
    void RetellFilters(const OpenALDevice& device);
    /// Its sample and its channel stay as they are while it plays, so the class is found again only when the rest
    /// changes.
    SoundClass ClassOf(bool isListener, bool positional, bool underwater);

    ALuint source_ = 0;
    SourcePlacement placement_;
    ALuint directFilter_ = 0;
    ALuint sendFilter_ = 0;
    FilterSettings directFilterTold_, sendFilterTold_;
    AttachedFilters attached_;
    /// What its filters were told by the last update, which its source has yet to take.
    struct PendingFilters {
        ConfiguredFilter direct;
        ALuint slot;  ///< The reverb's, or none when the voice sends nothing to it.
        ConfiguredFilter send;
    };
    std::optional<PendingFilters> pending_;
    std::optional<NotedClass> class_;
    /// The levels and filter shapes that the source was last given; none since it was lent.
    std::optional<AppliedLevels> applied_;
};
