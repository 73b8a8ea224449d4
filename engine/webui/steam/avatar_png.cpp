/*
 * Encodes RGBA pixels as a complete PNG held in memory. The size is worked out first, from picture
 * to raw rows to zlib stream to file, and a result of 0 means refusal. The encoder then builds the
 * raw rows, wraps them in stored deflate blocks, and writes signature, IHDR, IDAT and IEND through
 * one moving write pointer. The size formulas and the writing code describe the same layout
 * separately, so a change to one needs the same change in the other.
 */
#include "engine/webui/steam/avatar_png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// A list of bytes and not a string literal, so sizeof gives 8 with no terminating zero.
constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kBytesPerPixel = 4;
/// Each row starts with its filter type; 0 is none.
constexpr uint8_t kFilterNone = 0;

// The image header.
constexpr uint32_t kHeaderBytes = 13;
constexpr uint8_t kBitDepth = 8;
constexpr uint8_t kColourTypeRgba = 6;
constexpr uint8_t kCompressionDeflate = 0;
constexpr uint8_t kFilterMethodAdaptive = 0;
constexpr uint8_t kInterlaceNone = 0;

/// Length, type and CRC around a chunk's data.
constexpr uint32_t kChunkOverhead = 12;
// 8 bytes of signature, 3 chunks of 12 and the 13 header bytes make 57; only the zlib stream
// varies with the picture.
constexpr uint32_t kFixedFileBytes = sizeof(kPngSignature) + 3 * kChunkOverhead + kHeaderBytes;

// The zlib stream around stored deflate blocks.
constexpr uint8_t kZlibHeader[] = {0x78, 0x01};
constexpr uint32_t kAdlerBytes = 4;
constexpr uint32_t kStoredBlockMaxBytes = 65535;
/// The final-block flag, the block type "stored", and the length with its complement.
constexpr uint32_t kStoredBlockOverhead = 5;
constexpr uint8_t kStoredBlockFinal = 1;
constexpr uint8_t kStoredBlockMore = 0;

uint64_t RawImageBytes(uint32_t width, uint32_t height) {
    // Widened to 64 bits before multiplying, so the product is not cut to 32 bits. A 2 by 3
    // picture gives 3 * (1 + 8) = 27 bytes.
    return uint64_t{height} * (1 + uint64_t{kBytesPerPixel} * width);
}

uint64_t ZlibBytes(uint64_t raw) {
    // Rounds up: 65535 raw bytes need one block, 65536 need two. For a 1 by 1 picture, 5 raw bytes
    // become 2 + 5 + 5 + 4 = 16.
    const uint64_t blocks = (raw + kStoredBlockMaxBytes - 1) / kStoredBlockMaxBytes;
    return sizeof(kZlibHeader) + raw + kStoredBlockOverhead * blocks + kAdlerBytes;
}

uint8_t* PutU16LE(uint8_t* dst, uint32_t value) {
    dst[0] = static_cast<uint8_t>(value);
    dst[1] = static_cast<uint8_t>(value >> 8);
    return dst + 2;
}

/// The rows, each after its filter byte.
std::vector<uint8_t> RawImage(std::span<const uint8_t> rgba, uint32_t width, uint32_t height) {
    const size_t rowBytes = size_t{kBytesPerPixel} * width;
    std::vector<uint8_t> raw(RawImageBytes(width, height));
    uint8_t* out = raw.data();
    for (uint32_t row = 0; row < height; ++row) {
        *out++ = kFilterNone;
        // Rows are taken as tightly packed. Nothing is checked here: the encoder has already
        // compared the pixel count with both sides.
        std::memcpy(out, rgba.data() + row * rowBytes, rowBytes);
        out += rowBytes;
    }
    return raw;
}

// Expects at least one raw byte, which the encoder ensures by refusing a zero side. The buffer
// gets its full size at once, and the blocks are then written without further bounds checks.
std::vector<uint8_t> StoredZlibStream(std::span<const uint8_t> raw) {
    std::vector<uint8_t> stream(ZlibBytes(raw.size()));
    uint8_t* out = std::copy(std::begin(kZlibHeader), std::end(kZlibHeader), stream.data());
    size_t offset = 0;
    do {
        const uint32_t length = static_cast<uint32_t>(std::min<size_t>(raw.size() - offset, kStoredBlockMaxBytes));
        const bool last = offset + length == raw.size();
        *out++ = last ? kStoredBlockFinal : kStoredBlockMore;
        out = PutU16LE(out, length);
        // The complement follows the length in 16 bits: a length of 5 is written as 05 00, then FA
        // FF.
        out = PutU16LE(out, ~length & 0xFFFF);
        out = std::copy_n(raw.data() + offset, length, out);
        offset += length;
    } while (offset < raw.size());
    // The checksum covers the raw bytes, not the block headers around them. The inner call with a
    // null pointer returns zlib's starting value.
    const uLong adler = adler32(adler32(0, nullptr, 0), raw.data(), static_cast<uInt>(raw.size()));
    CL_WebHost_PutU32BE(out, static_cast<uint32_t>(adler));
    return stream;
}

std::array<uint8_t, kHeaderBytes> ImageHeader(uint32_t width, uint32_t height) {
    std::array<uint8_t, kHeaderBytes> header{};
    uint8_t* out = CL_WebHost_PutU32BE(header.data(), width);
    out = CL_WebHost_PutU32BE(out, height);
    *out++ = kBitDepth;
    *out++ = kColourTypeRgba;
    *out++ = kCompressionDeflate;
    *out++ = kFilterMethodAdaptive;
    *out = kInterlaceNone;
    return header;
}

}  // namespace

uint8_t* CL_WebHost_PutU32BE(uint8_t* dst, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) *dst++ = static_cast<uint8_t>(value >> shift);
    return dst;
}

// The array type accepts a four-letter literal such as "IHDR"; its fifth character is the
// terminating zero, which is not written. The caller must provide length + 12 bytes at `dst`.
uint8_t* CL_WebHost_PngWriteChunk(uint8_t* dst, const char (&type)[5], const uint8_t* data, uint32_t length) {
    dst = CL_WebHost_PutU32BE(dst, length);
    uint8_t* const typeStart = dst;
    dst = std::copy_n(type, 4, dst);
    if (length) dst = std::copy_n(data, length, dst);
    // The CRC runs over type and data, which lie next to each other in the output, and leaves out
    // the length field.
    const uLong crc = crc32(crc32(0, nullptr, 0), typeStart, 4 + length);
    return CL_WebHost_PutU32BE(dst, static_cast<uint32_t>(crc));
}

uint64_t CL_WebHost_PngFileBytes(uint32_t width, uint32_t height) {
    if (!width || !height || width > kAvatarPngMaxSide || height > kAvatarPngMaxSide) return 0;
    // 1024 by 1024 comes to 4195716 bytes, well under the file limit, so with these constants the
    // side check is the one that refuses.
    const uint64_t bytes = ZlibBytes(RawImageBytes(width, height)) + kFixedFileBytes;
    return bytes <= kAvatarPngMaxBytes ? bytes : 0;
}

bool CL_WebHost_EncodeRgbaPng(std::span<const uint8_t> rgba, uint32_t width, uint32_t height,
                              std::vector<uint8_t>& png) {
    png.clear();
    const uint64_t fileBytes = CL_WebHost_PngFileBytes(width, height);
    if (!fileBytes || rgba.size() != uint64_t{kBytesPerPixel} * width * height) return false;
    // The raw image is a temporary that lives until this statement ends, long enough because the
    // stream holds its own copy.
    const std::vector<uint8_t> stream = StoredZlibStream(RawImage(rgba, width, height));
    const auto header = ImageHeader(width, height);
    png.resize(fileBytes);
    uint8_t* out = std::copy(std::begin(kPngSignature), std::end(kPngSignature), png.data());
    out = CL_WebHost_PngWriteChunk(out, "IHDR", header.data(), kHeaderBytes);
    out = CL_WebHost_PngWriteChunk(out, "IDAT", stream.data(), static_cast<uint32_t>(stream.size()));
    out = CL_WebHost_PngWriteChunk(out, "IEND", nullptr, 0);
    // Compares what was written with what was computed, so a file whose length disagrees with the
    // size formula is not returned.
    if (static_cast<uint64_t>(out - png.data()) != fileBytes) {
        png.clear();
        return false;
    }
    return true;
}
