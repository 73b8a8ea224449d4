/*
 * Checks the ring from which a sound device takes its frames. Attach chooses a size for the
 * device's buffer, writes it with the buffer's address into the SoundDmaState, and refuses a
 * device buffer that is too large. After that, Take copies frames from the read position and wraps
 * at the end, and Position reports where it stands.
 */
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

#include "engine/platform/audio/feed_ring.h"

namespace {

SoundDmaState StereoOf(int sampleBits) { return {.channels = 2, .sampleBits = sampleBits, .speed = 48000}; }

TEST(FeedRing, HoldsSeveralDeviceBuffersWithinItsBytes) {
    struct Case {
        uint32_t deviceFrames;
        int sampleBits;
        int ringFrames;  ///< 0: the ring cannot hold one device buffer.
    };
    // The sizes fit eight device buffers rounded up to a power of two: 480 * 8 = 3840 gives 4096.
    // The limit is 65536 bytes, which is 16384 stereo frames of 4 bytes or 8192 of 8 bytes, so
    // 4096 frames at 16 bits get only four buffers and 8193 at 32 bits are refused.
    constexpr Case kCases[] = {
        {480, 16, 4096}, {2048, 16, 16384}, {4096, 16, 16384}, {16384, 16, 16384},
        {16385, 16, 0},  {480, 32, 4096},   {2048, 32, 8192},  {8193, 32, 0},
    };
    for (const auto& [deviceFrames, sampleBits, ringFrames] : kCases) {
        const auto ring = std::make_unique<FeedRing>();
        SoundDmaState state = StereoOf(sampleBits);
        EXPECT_EQ(ring->Attach(state, deviceFrames), ringFrames != 0) << deviceFrames << " " << sampleBits;
        if (ringFrames == 0) continue;
        EXPECT_EQ(state.frames, ringFrames) << deviceFrames << " " << sampleBits;
        // Samples count both channels, so there are two to a frame.
        EXPECT_EQ(state.samples, ringFrames * 2);
        EXPECT_NE(state.buffer, nullptr);
    }
}

TEST(FeedRing, FeedsFromTheReadPositionAndWraps) {
    const auto ring = std::make_unique<FeedRing>();
    SoundDmaState state = StereoOf(16);
    ASSERT_TRUE(ring->Attach(state, 1024));  // 8192 frames of 4 bytes
    const size_t bytes = state.Bytes();
    // The bytes count up and start again at 0 after 255, which makes a copy from the wrong place
    // visible.
    std::iota(state.buffer, state.buffer + bytes, uint8_t{0});

    std::vector<uint8_t> out(4 * 8190);
    ring->Take(out.data(), 8190);
    // Position counts samples and not frames: 8190 frames give 16380.
    EXPECT_EQ(ring->Position(), 8190 * 2);
    out.resize(4 * 4);
    ring->Take(out.data(), 4);  // the last two frames, then the first two
    EXPECT_EQ(out, (std::vector<uint8_t>{state.buffer[bytes - 8], state.buffer[bytes - 7], state.buffer[bytes - 6],
                                         state.buffer[bytes - 5], state.buffer[bytes - 4], state.buffer[bytes - 3],
                                         state.buffer[bytes - 2], state.buffer[bytes - 1], 0, 1, 2, 3, 4, 5, 6, 7}));
    // 8190 + 4 frames pass the end of 8192 by 2, which is 4 samples.
    EXPECT_EQ(ring->Position(), 2 * 2);
}

}  // namespace
