#pragma once

#include <optional>

#include "base/bytes/byte_writer.h"
#include "engine/sound/sound.h"

// The layout of an AVI file with one video stream and perhaps one of sound.

constexpr uint32_t kAviVideoChunk = B_FourCC("00dc");
constexpr uint32_t kAviAudioChunk = B_FourCC("01wb");
constexpr uint32_t kAviIndexChunk = B_FourCC("idx1");
constexpr uint32_t kAviChunkHeaderSize = 8;
constexpr uint32_t kAviIndexEntrySize = 16;
constexpr uint32_t kAviKeyFrame = 0x10;

struct AviFormat {
    int width, height;
    int frameRate;
    bool motionJpeg;  ///< Else the frames are plain 24-bit pixels.
    bool indexed;
    std::optional<MixerFormat> audio;

    /// The size of one sample of every channel.
    uint32_t AudioBlockSize() const { return static_cast<uint32_t>(audio->bitsPerSample * audio->channels / 8); }
    /// The sound that goes with one video frame, rounded up.
    size_t AudioBytesPerFrame() const;
};

/// What the sound waiting for the next audio chunk may fill; more is cut off.
constexpr size_t kAviAudioBufferBytes = 44100;

/// What becomes of new sound when some already waits.
struct AviAudioIntake {
    /// The waiting sound makes a frame's worth and is written before the new sound is taken in.
    bool writeWaitingFirst;
    /// The new sound did not fit beside what was waiting.
    bool truncated;
    /// The bytes of the new sound that are kept.
    size_t kept;
};

AviAudioIntake CL_PlanAVIAudioIntake(const AviFormat& format, size_t waiting, size_t size);

struct AviTotals {
    uint32_t videoFrames;
    uint32_t largestFrame;
    uint32_t audioChunks;
    uint32_t audioBytes;
    uint32_t chunkBytes;  ///< Of all frames and sound, with their headers and padding.

    uint32_t IndexBytes() const { return (videoFrames + audioChunks) * kAviIndexEntrySize; }
};

/// All that stands before the first chunk. Its size does not depend on the totals.
ByteWriter CL_WriteAVIHeader(const AviFormat& format, const AviTotals& totals);
