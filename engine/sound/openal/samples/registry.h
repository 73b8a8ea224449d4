#pragma once

#include <deque>
#include <unordered_map>

#include "engine/sound/backend.h"
#include "engine/sound/openal/device/sources.h"
#include "engine/sound/openal/samples/layout.h"
#include "engine/sound/openal/samples/sound_shaders.h"

struct OpenALSample {
    std::string name;  ///< Normalised.
    SoundShaderRule rule;
    ALuint buffer = 0;         ///< 0 when the file is missing or cannot be played.
    bool placeholder = false;  ///< The buffer holds a tone in place of the file.
    ChannelLayout layout;
    int rate = 0;
    int durationMs = 0;

    Attenuation Range() const {
        return {rule.nearScale * kSoundNearDistance, rule.farScale * kSoundFarDistance, 1 / rule.farScale};
    }
};

/// The samples by handle. Each is decoded and uploaded once, when it is first registered.
class SampleRegistry {
public:
    explicit SampleRegistry(const OpenALDevice& device) : device_(device) {}
    SampleRegistry(const SampleRegistry&) = delete;
    ~SampleRegistry();

    void beginRegistration();
    SoundHandle S_FindName(const char* name);
    size_t Count() const { return samples_.size(); }
    const OpenALSample& operator[](SoundHandle handle) const { return samples_[handle]; }
    void printSampleList() const;

    SoundShaderRules rules;

private:
    /// A sample that is yet to be uploaded.
    OpenALSample& Append(std::string normalized);
    bool upload(OpenALSample& sample) const;
    void uploadPlaceholder(OpenALSample& sample) const;
    bool FillBuffer(OpenALSample& sample, ChannelLayout layout, std::span<const int16_t> values, int rate) const;

    const OpenALDevice& device_;
    std::deque<OpenALSample> samples_;
    std::unordered_map<std::string, SoundHandle> handles_;
};
