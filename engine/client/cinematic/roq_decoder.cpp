/*
 * Decodes RoQ pictures and sound from chunk bodies. A codebook chunk fills tables of small tiles
 * and of large ones made of four small ones; a frame chunk then goes through the picture in
 * blocks, whose cells are kept, copied with motion, painted from a tile or split. Codebooks and
 * earlier pixels carry over, so chunks must come in file order after Start has set the size. Sound
 * is apart from this and keeps no state between chunks.
 */
#include "engine/client/cinematic/roq_decoder.h"

#include <algorithm>

namespace {

constexpr int kBlockSide = 16;
constexpr int kLargeCell = 8;
constexpr int kSmallCell = 4;
constexpr int kMotionBias = 8;
constexpr uint32_t kChunkSizeMask = 0xFFFFFF;

// The values are the two-bit codes of the stream, 0 to 3, so the order is fixed.
enum CellCode { kCellKeep, kCellMove, kCellPaint, kCellSplit };

/// The colour conversion has this many bits of fraction.
constexpr int kColorShift = 6;
constexpr float kColorRounding = 1 << (kColorShift - 1);

ByteColor RoQ_YUVToRGBA(int y, int u, int v) {
    const int luma = y << kColorShift | y >> (8 - kColorShift);
    const auto term = [](int chroma, float weight, float bias) {
        return static_cast<int>(static_cast<float>(2 * chroma - 255) * weight + bias);
    };
    const auto channel = [luma](int chroma) {
        return static_cast<uint8_t>(std::clamp((luma + chroma) >> kColorShift, 0, 255));
    };
    // Green has two terms but adds the rounding once. For y, u and v of 128, luma is 8224 and the
    // terms are 77, -11 + 8 and 89, which gives 129, 128, 129.
    return {channel(term(v, 45.364f, kColorRounding)),
            channel(term(u, -11.51248f, 0) + term(v, -23.35248f, kColorRounding)),
            channel(term(u, 57.204f, kColorRounding)), 255};
}

// The top bit is the sign and the rest is squared: 3 gives 9 and 131 gives -9.
int SoundDelta(uint8_t code) { return code < 128 ? Square<int>(code) : -Square(code - 128); }

uint8_t HighByte(uint16_t word) { return static_cast<uint8_t>(word >> 8); }
uint8_t LowByte(uint16_t word) { return static_cast<uint8_t>(word); }

}  // namespace

/// Two-bit codes, in words that stand between the cells' bytes.
class RoqDecoder::Stream : public ByteReader {
public:
    using ByteReader::ByteReader;

    CellCode Code() {
        // A word is fetched when its first code is needed and not earlier, since bytes of the
        // cells before lie in front of it. It holds eight codes, highest bits first.
        if (bitsLeft_ == 0) {
            word_ = U16();
            bitsLeft_ = 16;
        }
        bitsLeft_ -= 2;
        return static_cast<CellCode>(word_ >> bitsLeft_ & 3);
    }

private:
    uint16_t word_ = 0;
    int bitsLeft_ = 0;
};

RoqChunkHeader RoqChunkHeader::Read(ByteSpan bytes) {
    ByteReader reader(bytes);
    // Braces evaluate from left to right, which keeps the reads in file order. The mask drops the
    // top byte of the size.
    return {reader.U16(), reader.U32() & kChunkSizeMask, reader.U16()};
}

size_t RoQ_DecodeSound(const RoqChunkHeader& header, ByteSpan body, std::span<int16_t> samples) {
    const bool stereo = header.type == kRoqStereoSound;
    // Stereo packs the high bytes of both start values in the argument: 0x1280 starts left at
    // 0x1200 and right at 0x8000, which is -32768. Mono has the whole value.
    auto left = static_cast<int16_t>(stereo ? HighByte(header.argument) << 8 : header.argument);
    auto right = static_cast<int16_t>(LowByte(header.argument) << 8);
    const size_t pairs = std::min(stereo ? body.size() / 2 : body.size(), samples.size() / 2);
    ByteReader codes(body);
    for (size_t pair = 0; pair < pairs; ++pair) {
        left = static_cast<int16_t>(left + SoundDelta(codes.U8()));
        right = stereo ? static_cast<int16_t>(right + SoundDelta(codes.U8())) : left;
        samples[2 * pair] = left;
        samples[2 * pair + 1] = right;
    }
    return pairs;
}

void RoqDecoder::Start(int width, int height) {
    width_ = width;
    height_ = height;
    frameCount_ = 0;
    std::fill_n(Target().begin(), width * height, ByteColor{});
}

bool RoqDecoder::DecodeCodebook(uint16_t argument, ByteSpan body) {
    ByteReader reader(body);
    const size_t smallCount = HighByte(argument) ? HighByte(argument) : kCodebookSize;
    // An argument of 0 fills both tables. Otherwise a high byte of 0 still means all small tiles,
    // while a low byte of 0 means no large ones: 0x0005 is all small and 5 large, 0x1000 is 16
    // small and none large.
    const size_t largeCount = argument ? LowByte(argument) : kCodebookSize;
    for (Tile& tile : std::span(small_).first(smallCount)) {
        const std::array<uint8_t, 4> lumas = {reader.U8(), reader.U8(), reader.U8(), reader.U8()};
        const uint8_t u = reader.U8(), v = reader.U8();
        std::ranges::transform(lumas, tile.begin(), [&](uint8_t y) { return RoQ_YUVToRGBA(y, u, v); });
    }
    for (auto& tiles : std::span(large_).first(largeCount)) {
        // Copied by value, so a later codebook that replaces small tiles leaves these as they are.
        for (Tile& tile : tiles) tile = small_[reader.U8()];
    }
    return reader.Ok();
}

bool RoqDecoder::DecodeFrame(uint16_t argument, ByteSpan body) {
    meanX_ = static_cast<int8_t>(HighByte(argument));
    meanY_ = static_cast<int8_t>(LowByte(argument));
    Stream stream(body);
    for (int blockY = 0; blockY < height_; blockY += kBlockSide) {
        for (int blockX = 0; blockX < width_; blockX += kBlockSide) {
            for (int quarter = 0; quarter < 4; ++quarter) {
                const int x = blockX + quarter % 2 * kLargeCell, y = blockY + quarter / 2 * kLargeCell;
                // A cell that would stick out takes no code from the stream. With a width of 24
                // the second block has just its left cells, at x 16.
                if (x + kLargeCell <= width_ && y + kLargeCell <= height_)
                    DecodeCell(stream, y * width_ + x, kLargeCell);
            }
        }
    }
    // A kept cell leaves what the target holds, so both images must hold the first frame before
    // the second is decoded.
    if (frameCount_++ == 0) std::copy_n(frames_[0].begin(), width_ * height_, frames_[1].begin());
    return stream.Ok();
}

void RoqDecoder::DecodeCell(Stream& stream, int position, int size) {
    const CellCode code = stream.Code();
    if (code == kCellKeep) return;
    if (code == kCellMove) return CopyMoved(position, size, stream.U8());

    // One byte picks the tile for all four quarters; a large cell shows it at scale 2, a small one
    // at scale 1.
    const uint8_t entry = code == kCellPaint ? stream.U8() : 0;
    for (int quarter = 0; quarter < 4; ++quarter) {
        const int part = Quarter(position, quarter, size / 2);
        if (code == kCellPaint) {
            Paint(part, large_[entry][quarter], size / kSmallCell);
        } else if (size == kLargeCell) {
            DecodeCell(stream, part, kSmallCell);
        } else {
            Paint(part, small_[stream.U8()], 1);
        }
    }
}

void RoqDecoder::CopyMoved(int position, int size, uint8_t motion) {
    // Very wide videos move in steps of two pixels.
    const int step = width_ == 4 * height_ ? 2 : 1;
    // Each half of the byte counts from 8: with zero means, 0x8A gives dx 0 and dy -2, a copy from
    // two rows up at a step of 1.
    const int dx = kMotionBias - (motion >> 4) - meanX_, dy = kMotionBias - (motion & 0xF) - meanY_;
    const int source = position + (dy * width_ + dx) * step;
    // The source has to lie within the image up to the end of its last row; otherwise the target
    // keeps its pixels.
    if (source < 0 || source + (size - 1) * width_ + size > width_ * height_) return;
    for (int row = 0; row < size; ++row)
        std::copy_n(Pixels() + source + row * width_, size, &Target()[position + row * width_]);
}

void RoqDecoder::Paint(int position, const Tile& tile, int scale) {
    for (int pixel = 0; pixel < 4; ++pixel) {
        ByteColor* corner = &Target()[Quarter(position, pixel, scale)];
        for (int row = 0; row < scale; ++row) std::fill_n(corner + row * width_, scale, tile[pixel]);
    }
}
