#pragma once

#include <unordered_set>

#include "engine/sound/openal/device/device.h"

/// A source's gain, maximum gain and pitch once it is reset.
constexpr float kResetSourceFactor = 1;

/// How a sound fades with distance, in map units.
struct Attenuation {
    float nearDistance;
    float farDistance;
    float rolloff;
};

/// What a source was last told about where it stands and how it is heard. A setting that is not known is sent.
struct SourcePlacement {
    std::optional<bool> spatialize;
    std::optional<ALint> directChannels;
    std::optional<bool> relative;
    std::optional<float> referenceDistance, maxDistance, rolloff, airAbsorption;
    std::optional<Vec3> position, velocity;
};

/// What a lent source holds of the settings that a reset restores, as far as its borrower knows. A setting that is
/// not known is sent.
struct HeldSettings {
    std::optional<bool> looping;
    std::optional<ALuint> directFilter;
    std::optional<std::pair<ALuint, ALuint>> send;  ///< The effect slot, and the filter on the way to it.
    std::optional<float> minGain, gain, maxGain, pitch;
    SourcePlacement placement;
};

/// A source lent out by the pool, with what its reset on lending left it with.
struct LentSource {
    ALuint name = 0;  ///< 0 when none was free.
    SourcePlacement placement;
};

/// Every source that the back end plays through, and the ways to set one up.
class SourcePool {
public:
    explicit SourcePool(const OpenALDevice& device) : device_(device), al_(device.al) {}
    SourcePool(const SourcePool&) = delete;
    ~SourcePool();

    /// One that is not lent out by takeFreeSource; 0 when the runtime has no more.
    ALuint genSource() { return MakeSource().name; }
    /// As many as the runtime gives, up to a limit. False without any.
    bool GenerateVoiceSources();

    int VoiceCount() const { return voiceCount_; }
    int FreeCount() const { return static_cast<int>(free_.size()); }
    /// The last one given back, reset again: whatever it went through while it was free is undone. When that is the
    /// one that the caller gave back just now, with nothing done to it since, the reset it was given then stands.
    LentSource takeFreeSource(ALuint givenBackJustNow = 0);
    /// Silences it at once. A source that is already free stays listed once.
    void returnSource(ALuint source, const HeldSettings& held = {});

    /// Stopped, empty, unfiltered and at the listener's head: only what it does not hold yet is sent. Tells what it
    /// left the source with.
    SourcePlacement resetSource(ALuint source, HeldSettings held = {});
    /// Starts it; from now on it may be playing.
    void Play(ALuint source);
    /// Its state was read as stopped or not yet played. Only a play can change that.
    void NoteStopped(ALuint source) { stopped_.insert(source); }
    // These send only what differs from what the source was told, and note what they send.
    /// The source moves with the listener, to the right by `pan`. Direct channels go straight to their speakers.
    void PlaceAtListener(ALuint source, float pan, bool directChannels, SourcePlacement& told) const;
    void PlaceInWorld(ALuint source, Vec3 origin, Vec3 velocity, const Attenuation& attenuation,
                      SourcePlacement& told) const;

    /// Nothing when it cannot be read.
    std::optional<ALint> Query(ALuint source, ALenum what) const;
    /// The same for many sources at once.
    void QueryEach(std::span<const ALuint> sources, ALenum what, std::span<std::optional<ALint>> values) const;
    /// Not when it cannot be asked. Any error it raises is left for the next one who clears it.
    bool IsPlaying(ALuint source) const;

private:
    LentSource MakeSource();
    void setSpatialize(ALuint source, bool on, SourcePlacement& told) const;
    void setDirectChannels(ALuint source, bool on, SourcePlacement& told) const;
    void applyDistanceAttenuation(ALuint source, const Attenuation& attenuation, float airAbsorption,
                                  SourcePlacement& told) const;

    const OpenALDevice& device_;
    const OpenALLibrary& al_;
    std::vector<ALuint> all_;
    std::vector<ALuint> free_;
    std::optional<LentSource> lastGivenBack_;  ///< With what its reset left it with, until a source is lent.
    /// Those known to be stopped: stopped here or seen so, and not played since. Stopping one again would change
    /// nothing, yet the runtime's stop waits for its mixer to finish the block that it is mixing.
    std::unordered_set<ALuint> stopped_;
    int voiceCount_ = 0;
};
