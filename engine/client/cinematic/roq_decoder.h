#pragma once

#include <array>
#include <span>

#include "base/bytes/byte_reader.h"
#include "base/math/color.h"

// The RoQ format: vector-quantised pictures, and sound as squared differences.

constexpr uint16_t kRoqMagic = 0x1084;
constexpr size_t kRoqHeaderSize = 8;  ///< Of the file, and of each chunk.
constexpr uint32_t kRoqLargestChunk = 65536;
constexpr int kRoqLargestSide = 512;
constexpr int kRoqFrameRate = 30;
constexpr int kRoqSampleRate = 22050;

enum RoqChunkType : uint16_t {
    kRoqQuadInfo = 0x1001,
    kRoqCodebook = 0x1002,
    kRoqFrame = 0x1011,
    kRoqJpegFrame = 0x1012,
    kRoqHang = 0x1013,
    kRoqMonoSound = 0x1020,
    kRoqStereoSound = 0x1021,
    kRoqPacket = 0x1030,  ///< Its body is further chunks.
};

struct RoqChunkHeader {
    uint16_t type;
    uint32_t size;
    uint16_t argument;

    static RoqChunkHeader Read(ByteSpan bytes);
};

/// Decodes a sound chunk into pairs of left and right samples. Returns the number of pairs.
size_t RoQ_DecodeSound(const RoqChunkHeader& header, ByteSpan body, std::span<int16_t> samples);

/// The pictures of one video. The decoding functions are false when the chunk ends too early.
class RoqDecoder {
public:
    /// Starts a video. Neither side may be above kRoqLargestSide.
    void Start(int width, int height);
    bool DecodeCodebook(uint16_t argument, ByteSpan body);
    bool DecodeFrame(uint16_t argument, ByteSpan body);

    /// The newest frame, top row first.
    const ByteColor* Pixels() const { return frames_[(frameCount_ + 1) % 2].data(); }

private:
    class Stream;
    using Frame = std::array<ByteColor, kRoqLargestSide * kRoqLargestSide>;
    using Tile = std::array<ByteColor, 4>;  ///< Two by two pixels.
    static constexpr size_t kCodebookSize = 256;

    void DecodeCell(Stream& stream, int position, int size);
    void CopyMoved(int position, int size, uint8_t motion);
    void Paint(int position, const Tile& tile, int scale);
    /// Where one of the four quarters of a cell begins.
    int Quarter(int position, int quarter, int side) const {
        return position + (quarter / 2 * width_ + quarter % 2) * side;
    }
    Frame& Target() { return frames_[frameCount_ % 2]; }

    int width_ = 0, height_ = 0;
    unsigned frameCount_ = 0;
    int meanX_ = 0, meanY_ = 0;
    std::array<Tile, kCodebookSize> small_ = {};
    std::array<std::array<Tile, 4>, kCodebookSize> large_ = {};
    Frame frames_[2] = {};  ///< Written in turn; each is predicted from the other.
};
