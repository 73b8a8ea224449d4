/*
 * Keeps decoded sounds as 16-bit values at the device's rate, in chunks from a pool of fixed size.
 * S_RegisterSample gives a name its handle and loads it, and Resident loads it again if it was
 * paged out. When chunks run short, the sample unused for longest gives up its own but keeps its
 * name and handle. Each chunk is thus either on the free list or in the list of one sample.
 */
#include "engine/sound/legacy/samples.h"

#include <algorithm>
#include <utility>

#include "base/text/text.h"
#include "engine/common/error.h"
#include "engine/common/print.h"
#include "engine/sound/codecs/codec.h"
#include "engine/sound/legacy/cvars.h"

namespace {

constexpr int kUsualRate = 22050;
/// At the usual rate a unit of "com_soundMegs" is this many blocks of chunks; the pool grows with the rate.
constexpr int64_t kBlocksPerMeg = 12;
constexpr size_t kChunksPerBlock = 128;

size_t PoolChunks(int rate) {
    // Divides before multiplying by the chunks, which leaves whole blocks: a setting of 8 at 44100
    // Hz gives 192 blocks, or 24576 chunks.
    return static_cast<size_t>(kBlocksPerMeg * mixerCvars.memoryMegs->integer * rate / kUsualRate) * kChunksPerBlock;
}

}  // namespace

SampleStore::SampleStore(const MixClock& clock) : clock_(clock), chunkCount_(PoolChunks(clock.Rate())) {
    // The allocation returns null instead of throwing, so that both a failure and an excessive
    // size end in the error below.
    if (chunkCount_ <= PTRDIFF_MAX / sizeof(SampleChunk)) pool_.reset(new (std::nothrow) SampleChunk[chunkCount_]);
    if (!pool_) {
        Com_RaiseError(kErrorFatal, "Error allocating %i bytes for sound buffer",
                       B_FloatToInt(1.0 * chunkCount_ * sizeof(SampleChunk)));
    }
    for (size_t i = 0; i < chunkCount_; ++i) SampleChunk_Free(&pool_[i]);
    Com_ConsolePrintf("Sound memory manager started\n");
}

// Does not check for an empty list; S_LoadSample makes sure of enough free chunks first. Clearing
// next keeps the end of a sample's list null.
SampleChunk* SampleStore::SampleChunk_Alloc() {
    SampleChunk* chunk = freeChunks_;
    freeChunks_ = std::exchange(chunk->next, nullptr);
    --freeCount_;
    return chunk;
}

void SampleStore::SampleChunk_Free(SampleChunk* chunk) {
    chunk->next = std::exchange(freeChunks_, chunk);
    ++freeCount_;
}

bool SampleStore::S_FreeOldestSound() {
    // The default sample goes last.
    LegacySample* oldest = nullptr;
    // Relies on at least one entry, which holds because S_FindName adds the name before anything
    // is loaded.
    for (auto sample = samples_.begin() + 1; sample != samples_.end(); ++sample) {
        if (sample->data && (!oldest || sample->lastUse < oldest->lastUse)) oldest = &*sample;
    }
    if (!oldest) oldest = &samples_.front();
    // With no data left anywhere, false ends the caller's loop.
    if (!oldest->data) return false;

    Com_DeveloperPrintf("S_FreeOldestSound: freeing sound %s\n", oldest->name.c_str());
    while (oldest->data) SampleChunk_Free(std::exchange(oldest->data, oldest->data->next));
    // Makes Resident load the sample again at its next use. A channel still playing it falls
    // silent, as Playback::Audible checks the data.
    oldest->inMemory = false;
    return true;
}

bool SampleStore::S_LoadSample(LegacySample& sample) {
    const std::optional<DecodedSound> file = SoundCodec_Load(sample.name.c_str());
    if (!file) return false;
    const PcmView pcm = file->View();
    if (pcm.width == 1) Com_DeveloperPrintf("^3WARNING: %s is a 8 bit audio file\n", sample.name.c_str());
    if (pcm.rate != kUsualRate) Com_DeveloperPrintf("^3WARNING: %s is not a 22kHz audio file\n", sample.name.c_str());

    // Length at the device's rate: 22050 frames of a 22050 Hz file become 44100 on a 44100 Hz
    // device.
    const int64_t frames = int64_t{pcm.frames} * clock_.Rate() / pcm.rate;
    const int channels = std::min(pcm.channels, 2);
    const uint64_t chunks = (frames * channels + SampleChunk::kValues - 1) / SampleChunk::kValues;
    // A sound too large for the whole pool is refused before others are evicted in vain.
    if (chunks > chunkCount_) return false;
    while (freeCount_ < chunks && S_FreeOldestSound()) {
    }

    // Points at the place where the next chunk is to be hung, first the sample itself and then the
    // last chunk.
    SampleChunk** link = &sample.data;
    SampleChunk* chunk = nullptr;
    for (int64_t index = 0; index < frames * channels; ++index) {
        const size_t slot = index % SampleChunk::kValues;
        if (slot == 0) {
            *link = chunk = SampleChunk_Alloc();
            link = &chunk->next;
        }
        // Repeats or skips source frames without interpolation. From 22050 to 44100 Hz, output
        // frames 0, 1, 2, 3 read source frames 0, 0, 1, 1.
        const auto source = static_cast<size_t>(index / channels * pcm.rate / clock_.Rate());
        chunk->values[slot] = pcm.Value(source, static_cast<int>(index % channels));
    }
    sample.length = static_cast<int>(frames);
    sample.channels = channels;
    // One past the present, so a fresh sample counts as newer than those used at this moment and
    // is not the next to be evicted.
    sample.lastUse = clock_.sound + 1;
    return true;
}

void SampleStore::S_LoadSampleOrDefault(LegacySample& sample) {
    sample.missing = !S_LoadSample(sample);
    // Set even after a failure, so Resident does not try the file at each use. S_RegisterSample
    // tests the data instead and does try again.
    sample.inMemory = true;
    if (sample.missing) Com_DeveloperPrintf("^3WARNING: couldn't load sound: %s\n", sample.name.c_str());
}

// Names match regardless of case. The index serves as the handle, and entries are not removed, so
// a handle keeps its meaning.
size_t SampleStore::S_FindName(const char* name) {
    const auto known =
        std::ranges::find_if(samples_, [&](const LegacySample& sample) { return B_SameTextNoCase(sample.name, name); });
    if (known != samples_.end()) return known - samples_.begin();
    if (samples_.size() == kMaxSamples) Com_RaiseError(kErrorFatal, "S_FindName: out of sfx_t");
    samples_.push_back({name});
    return samples_.size() - 1;
}

SoundHandle SampleStore::S_RegisterSample(const char* name) {
    const size_t handle = S_FindName(name);
    LegacySample& sample = samples_[handle];
    if (!sample.data) S_LoadSampleOrDefault(sample);
    if (!sample.missing) return static_cast<SoundHandle>(handle);
    Com_DeveloperPrintf("^3WARNING: could not find %s - using default\n", name);
    return kDefaultSound;
}

// The handle must come from S_RegisterSample, as it is used as an index unchecked. The result may
// still be a missing sample without data.
LegacySample& SampleStore::Resident(SoundHandle handle) {
    LegacySample& sample = samples_[handle];
    if (!sample.inMemory) S_LoadSampleOrDefault(sample);
    return sample;
}

void SampleStore::S_PrintSampleList() const {
    int64_t total = 0;
    for (const LegacySample& sample : samples_) {
        Com_ConsolePrintf("%6i[%s] : %s[%s]\n", sample.length, "16bit", sample.name.c_str(),
                          sample.inMemory ? "resident " : "paged out");
        total += sample.length;
    }
    const auto bytesOf = [](size_t chunks) { return B_FloatToInt(1.0 * chunks * sizeof(SampleChunk)); };
    Com_ConsolePrintf("Total resident: %i\n", B_FloatToInt(static_cast<double>(total)));
    Com_ConsolePrintf("%d bytes free sound buffer memory, %d total used\n", bytesOf(freeCount_),
                      bytesOf(chunkCount_ - freeCount_));
}
