/*
 * Saves a picture of 24-bit RGB, whose rows come from the bottom up, as a PNG that is not
 * compressed. WritePNGScreenshot works out the file's size first, then turns the rows over, wraps
 * them in a zlib stream of stored blocks, and writes that as the one data chunk between header and
 * end chunk. The whole file is built in memory before it goes to disk.
 */
#include <algorithm>

#include "base/bytes/byte_writer.h"
#include "base/bytes/hash.h"
#include "renderer/common/engine/files.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/codecs/png_format.h"
#include "renderer/common/images/image_file.h"

namespace {

constexpr int64_t kPixelSize = 3;
constexpr uint8_t kSampleDepth = 8;
/// Deflate with a window of 32 KB, written at the fastest level.
constexpr uint16_t kZlibHeader = 0x7801;
constexpr size_t kLongestStoredBlock = UINT16_MAX;
constexpr uint64_t kStoredBlockHeaderSize = 5;
/// The signature, the header chunk, the frame of the data chunk and the end chunk.
constexpr uint64_t kFramingSize = 57;

uint32_t Adler32(ByteSpan bytes) {
    constexpr uint32_t kModulus = 65521;
    uint64_t sum = 1;
    uint64_t sumOfSums = 0;
    while (!bytes.empty()) {
        const ByteSpan run = bytes.first(std::min(bytes.size(), kLongestStoredBlock));
        // `sum` grows first and its new value is then added. In 64 bits both sums can take a whole
        // run of 65,535 bytes before they are reduced.
        for (const uint8_t byte : run) sumOfSums += sum += byte;
        sum %= kModulus;
        sumOfSums %= kModulus;
        bytes = bytes.subspan(run.size());
    }
    return static_cast<uint32_t>(sumOfSums << 16 | sum);
}

/// Nothing is compressed, so that a screenshot does not stall the game.
ByteWriter StoredStream(ByteSpan raw) {
    ByteWriter out;
    out.BigU16(kZlibHeader);
    for (ByteSpan rest = raw; !rest.empty();) {
        const auto length = static_cast<uint16_t>(std::min(rest.size(), kLongestStoredBlock));
        // Sets the final-block bit on the last block only; the type bits stay 0 for stored data.
        // 70,000 bytes make blocks of 65,535 and 4,465.
        out.U8(length == rest.size());
        out.U16(length);
        // The format repeats the length with its bits inverted as a check.
        out.U16(static_cast<uint16_t>(~length));
        out.Bytes(rest.first(length));
        rest = rest.subspan(length);
    }
    out.BigU32(Adler32(raw));
    return out;
}

ByteWriter RowsFromTheTop(ByteSpan pixels, size_t rowSize, size_t height, size_t padding) {
    ByteWriter out;
    // Tests before it decrements, so the unsigned counter ends after row 0.
    for (size_t y = height; y-- > 0;) {
        out.U8(kPngFilterNone);
        out.Bytes(pixels.subspan(y * (rowSize + padding), rowSize));
    }
    return out;
}

ByteWriter HeaderFields(int width, int height) {
    ByteWriter out;
    out.BigU32(width);
    out.BigU32(height);
    out.U8(kSampleDepth);
    out.U8(kPngRgb);
    out.Zeros(3);  // The standard compression and filters, and no interlacing.
    return out;
}

void WriteChunk(ByteWriter& out, std::string_view type, ByteSpan data) {
    out.BigU32(static_cast<uint32_t>(data.size()));
    out.Text(type);
    out.Bytes(data);
    // The second CRC carries on from that of the type, as if both were one run of bytes.
    out.BigU32(B_Crc32(data, B_Crc32(AsBytes(type))));
}

// A 2x2 picture has 2 * (6 + 1) = 14 raw bytes in one block, so 14 + 5 + 2 + 4 + 57 = 82.
uint64_t FileSize(uint64_t rowSize, uint64_t height) {
    const uint64_t raw = height * (rowSize + 1);
    const uint64_t blocks = (raw + kLongestStoredBlock - 1) / kLongestStoredBlock;
    return raw + blocks * kStoredBlockHeaderSize + kZlibHeaderSize + kZlibChecksumSize + kFramingSize;
}

}  // namespace

bool WritePNGScreenshot(const char* path, int width, int height, ByteSpan pixels, int padding) {
    if (!path || !*path || pixels.empty() || width <= 0 || height <= 0) return false;
    // Checked before any buffer is made, which also keeps the chunk length within its 32-bit
    // field.
    if (FileSize(width * kPixelSize, height) > INT32_MAX) {
        R_Warn("WARNING: screenshot PNG is too large to save safely.\n");
        return false;
    }
    const auto rowSize = static_cast<size_t>(width * kPixelSize);
    // The temporary rows live until the end of this statement, long enough for StoredStream to
    // copy them.
    const ByteWriter stream = StoredStream(RowsFromTheTop(pixels, rowSize, height, padding).Data());
    ByteWriter file;
    file.Text(kPngSignature);
    WriteChunk(file, "IHDR", HeaderFields(width, height).Data());
    WriteChunk(file, "IDAT", stream.Data());
    WriteChunk(file, "IEND", {});
    return R_WriteFile(path, file.Data());
}
