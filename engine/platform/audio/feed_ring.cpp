/*
 * Lays out a ring of sound frames and copies them to the device's thread, under the lock that the
 * mixer holds while it paints.
 */
#include "engine/platform/audio/feed_ring.h"

#include <algorithm>
#include <bit>

namespace {

constexpr uint32_t kDeviceBuffersInRing = 8;

}  // namespace

bool FeedRing::Attach(SoundDmaState& ring, uint32_t deviceFrames) {
    channels_ = ring.channels;
    frameBytes_ = channels_ * ring.sampleBits / 8;
    const auto capacity = static_cast<uint32_t>(bytes_.size() / frameBytes_);
    if (deviceFrames > capacity) return false;

    // For 16-bit stereo the capacity is 65536 / 4 = 16384 frames. A device buffer of 480 gives
    // 3840, rounded up to 4096; one of 4096 would give 32768 and is cut to 16384.
    frames_ = std::min(std::bit_ceil(deviceFrames * kDeviceBuffersInRing), capacity);
    bytes_.fill(0);
    readFrame_ = 0;
    ring.frames = static_cast<int>(frames_);
    ring.samples = ring.frames * ring.channels;
    ring.submissionChunk = 1;
    ring.buffer = bytes_.data();
    return true;
}

void FeedRing::Take(uint8_t* out, uint32_t frames) {
    const std::lock_guard painting(lock_);
    while (frames > 0) {
        // A run stops at the ring's end: from frame 4000 of 4096, a request for 480 copies 96 and
        // then 384 from the start.
        const uint32_t run = std::min(frames, frames_ - readFrame_);
        out = std::copy_n(&bytes_[readFrame_ * frameBytes_], run * frameBytes_, out);
        readFrame_ = (readFrame_ + run) % frames_;
        frames -= run;
    }
}
