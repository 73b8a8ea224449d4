#pragma once

#include <array>
#include <atomic>
#include <mutex>

#include "engine/platform/audio/audio_device.h"

/// The ring of a device that is fed from a thread of its own.
class FeedRing {
public:
    /// Lays the ring out for the format in `ring`, several device buffers long. False when not even one fits.
    bool Attach(SoundDmaState& ring, uint32_t deviceFrames);

    /// For the feeding thread: copies the next frames out.
    void Take(uint8_t* out, uint32_t frames);
    int Position() const { return static_cast<int>(readFrame_ * channels_); }

    /// Held by the mixer while it paints.
    std::mutex& Lock() { return lock_; }

private:
    std::mutex lock_;
    std::atomic<uint32_t> readFrame_ = 0;
    uint32_t frames_ = 0;
    uint32_t channels_ = 0;
    uint32_t frameBytes_ = 0;
    alignas(float) std::array<uint8_t, 0x10000> bytes_{};
};
