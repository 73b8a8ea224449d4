#pragma once

#include "engine/sound/openal/device/device.h"

/// How a sound fades with distance, in map units.
struct Attenuation {
    float nearDistance;
    float farDistance;
    float rolloff;
};

/// Every source that the back end plays through, and the ways to set one up.
class SourcePool {
public:
    explicit SourcePool(const OpenALDevice& device) : device_(device), al_(device.al) {}
    SourcePool(const SourcePool&) = delete;
    ~SourcePool();

    /// One that is not lent out by takeFreeSource; 0 when the runtime has no more.
    ALuint genSource();
    /// As many as the runtime gives, up to a limit. False without any.
    bool GenerateVoiceSources();

    int VoiceCount() const { return voiceCount_; }
    int FreeCount() const { return static_cast<int>(free_.size()); }
    /// 0 when none is free.
    ALuint takeFreeSource();
    void returnSource(ALuint source);

    /// Stopped, empty, unfiltered and at the listener's head.
    void resetSource(ALuint source) const;
    /// The source moves with the listener, to the right by `pan`. Direct channels go straight to their speakers.
    void PlaceAtListener(ALuint source, float pan, bool directChannels) const;
    void PlaceInWorld(ALuint source, Vec3 origin, Vec3 velocity, const Attenuation& attenuation) const;
    /// Nothing when it cannot be read.
    std::optional<ALint> Query(ALuint source, ALenum what) const;

private:
    void setSpatialize(ALuint source, bool on) const;
    void setDirectChannels(ALuint source, bool on) const;
    void applyDistanceAttenuation(ALuint source, const Attenuation& attenuation, float airAbsorption) const;

    const OpenALDevice& device_;
    const OpenALLibrary& al_;
    std::vector<ALuint> all_;
    std::vector<ALuint> free_;
    int voiceCount_ = 0;
};
