#pragma once

#include <climits>
#include <cstdint>
#include <cstring>
#include <span>

/// The value of silence in unsigned 8-bit samples.
constexpr uint8_t kByteSilence = 128;

/// The description of decoded audio. Channels are interleaved.
struct SoundInfo {
    int rate = 0;   ///< Frames per second.
    int width = 0;  ///< Bytes per value: 1 or 2.
    int channels = 0;
    int frames = 0;

    size_t FrameBytes() const { return static_cast<size_t>(width) * channels; }
    uint64_t Bytes() const { return uint64_t{FrameBytes()} * frames; }
};

/// Audio that someone else owns.
struct PcmView : SoundInfo {
    const uint8_t* data = nullptr;
    bool signedBytes = false;  ///< Files hold unsigned 8-bit values; a cinematic's stereo is signed.

    /// In the range of 16 bits.
    int16_t Value(size_t frame, int channel) const {
        const uint8_t* at = data + (frame * channels + channel) * width;
        if (width == 1)
            return static_cast<int16_t>((signedBytes ? static_cast<int8_t>(*at) : *at - kByteSilence) * 256);
        int16_t value;
        std::memcpy(&value, at, sizeof(value));
        return value;
    }
};

/// Truncates toward zero, and saturates.
constexpr int16_t Snd_SampleToInt16(double value) {
    if (value >= INT16_MAX) return INT16_MAX;
    return value > INT16_MIN ? static_cast<int16_t>(value) : INT16_MIN;
}

/// How many frames at the rate `to` last as long as `count` frames at the rate `from`, rounded up. None when any of
/// them is not positive; no more than an int holds.
constexpr int64_t S_ScaledSampleCount(int count, int from, int to) {
    if (count <= 0 || from <= 0 || to <= 0) return 0;
    const int64_t scaled = (int64_t{count} * to + from - 1) / from;
    return scaled < INT32_MAX ? scaled : INT32_MAX;
}
