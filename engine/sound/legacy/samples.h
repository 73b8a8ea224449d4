#pragma once

#include <array>
#include <deque>
#include <memory>
#include <string>

#include "engine/sound/backend.h"
#include "engine/sound/legacy/clock.h"

/// A piece of a sample's values. Stereo is interleaved.
struct SampleChunk {
    static constexpr size_t kValues = 1024;

    std::array<int16_t, kValues> values;
    SampleChunk* next;
};

/// A sound file at the rate of the output.
struct LegacySample {
    std::string name;
    SampleChunk* data = nullptr;  ///< Null while it is paged out, and when it is missing or empty.
    bool inMemory = false;        ///< Nothing is gained by loading it again.
    bool missing = false;
    int length = 0;    ///< In frames.
    int channels = 0;  ///< 1 or 2.
    MixTime lastUse = 0;
};

/// The registered samples, in a pool of fixed size. When that is full, those that were used longest ago are paged out.
class SampleStore {
public:
    explicit SampleStore(const MixClock& clock);

    SoundHandle S_RegisterSample(const char* name);
    size_t Count() const { return samples_.size(); }
    /// Loads the sample if it was paged out.
    LegacySample& Resident(SoundHandle handle);
    void S_PrintSampleList() const;

private:
    size_t S_FindName(const char* name);
    void S_LoadSampleOrDefault(LegacySample& sample);
    bool S_LoadSample(LegacySample& sample);
    bool S_FreeOldestSound();
    SampleChunk* SampleChunk_Alloc();
    void SampleChunk_Free(SampleChunk* chunk);

    const MixClock& clock_;
    std::deque<LegacySample> samples_;
    size_t chunkCount_;
    std::unique_ptr<SampleChunk[]> pool_;
    SampleChunk* freeChunks_ = nullptr;
    size_t freeCount_ = 0;
};
