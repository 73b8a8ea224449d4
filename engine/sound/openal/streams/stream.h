#pragma once

#include "base/fixed_vector.h"
#include "engine/sound/openal/device/sources.h"
#include "engine/sound/openal/samples/layout.h"

/// The buffers that all streams queue from.
class StreamBufferPool {
public:
    static constexpr size_t kMaxBuffers = 128;

    explicit StreamBufferPool(const OpenALLibrary& al) : al_(al) {}
    StreamBufferPool(const StreamBufferPool&) = delete;
    ~StreamBufferPool();

    /// False when not one buffer could be made.
    bool Prepare();
    /// 0 when there is none left.
    ALuint Take();
    void release(ALuint buffer) { free_.push_back(buffer); }

    int Count() const { return static_cast<int>(all_.size()); }
    int FreeCount() const { return static_cast<int>(free_.size()); }

private:
    bool Grow();

    const OpenALLibrary& al_;
    FixedVector<ALuint, kMaxBuffers> all_;
    FixedVector<ALuint, kMaxBuffers> free_;
};

/// A source that plays a queue of buffers straight to the speakers.
class OpenALStream {
public:
    OpenALStream(const OpenALDevice& device, SourcePool& sources, StreamBufferPool& buffers, ALuint source);

    /// Queues 16-bit values as they are, and does not start the source.
    bool queue(std::span<const int16_t> values, int channels, int rate);

    enum class Queued { kNothing, kAsAsked, kAsDownmix };
    /// Converts to the device's rate, queues and plays. Surround that the runtime rejects is downmixed.
    Queued queueStreamPcm(const PcmView& pcm, float volume);

    void reclaimProcessed();
    void stop();
    /// A stream that ran dry goes on as soon as it has data and may play.
    void setGain(float gain, bool allowPlay);

    int QueuedCount() const { return static_cast<int>(queued_.size()); }
    double QueuedSeconds() const;

private:
    void Resume();

    struct QueuedBuffer {
        ALuint name;
        double seconds;
    };

    const OpenALDevice& device_;
    SourcePool& sources_;
    StreamBufferPool& buffers_;
    ALuint source_;
    FixedVector<QueuedBuffer, StreamBufferPool::kMaxBuffers> queued_;  ///< The oldest first.
    bool waiting_ = false;                                             ///< What is queued has not been started.
    std::optional<float> toldGain_;                                    ///< What the source was last given.
    std::vector<int16_t> converted_;                                   ///< Kept for its storage.
};
