/*
 * Turns a PNG file into pixels of four bytes. DecodePng checks the header first, because all later
 * sizes rest on it, then gathers the palette or transparent colour, joins and inflates the image
 * data, and undoes the filters row by row while spreading each pass over the picture. ReadColors
 * and InflateRows get copies of the reader, so both search from just behind the header. Wrong
 * checksums only cause warnings, while faults in the structure end in R_RefuseImage, which does
 * not return.
 */
#include <algorithm>
#include <array>
#include <cstdlib>

#include "base/bytes/hash.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/codecs/inflate.h"
#include "renderer/common/images/codecs/png_format.h"
#include "renderer/common/images/image_file.h"

namespace {

constexpr size_t kHeaderSize = 13;
constexpr int kChunkChecksumSize = 4;
constexpr int kChunkTypeSize = 4;
/// Length, type and checksum.
constexpr size_t kChunkFrameSize = 12;
constexpr size_t kMaxPaletteEntries = 256;

// Both members point into the file's bytes, so a chunk must not outlive them.
struct Chunk {
    std::string_view type;  ///< Empty when no whole chunk is left.
    ByteSpan data;
};

/// A lattice of the picture's pixels that is stored as a picture of its own.
struct Pass {
    int left, top, columnStep, rowStep;
};

constexpr Pass kWholePicture[] = {{0, 0, 1, 1}};
// The seven passes of Adam7, in the order in which their rows are stored.
constexpr Pass kInterlacedPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// The sides are 64 bits wide so that row and picture sizes can be multiplied out without overflow.
struct PngHeader {
    int64_t width, height;
    uint8_t depth, colorType, compressionMethod, filterMethod, interlaceMethod;

    /// 0 for a colour type and depth that do not go together.
    int Channels() const {
        const bool whole = depth == 8 || depth == 16;
        const bool packed = depth == 1 || depth == 2 || depth == 4;
        switch (colorType) {
            case kPngGrey: return whole || packed ? 1 : 0;
            // Sixteen bits are left out because an index never needs more than eight.
            case kPngIndexed: return depth == 8 || packed ? 1 : 0;
            case kPngGreyAlpha: return whole ? 2 : 0;
            case kPngRgb: return whole ? 3 : 0;
            case kPngRgba: return whole ? 4 : 0;
            default: return 0;
        }
    }
    std::span<const Pass> Passes() const {
        return interlaceMethod ? std::span<const Pass>(kInterlacedPasses) : kWholePicture;
    }
    // Rounds up, as a partly covered step still holds a pixel. With a left edge of 4 and a step of
    // 8, a width of 5 gives (5 - 4 + 7) / 8 = 1 column, and a width of 3 gives none.
    int64_t Columns(const Pass& pass) const { return (width - pass.left + pass.columnStep - 1) / pass.columnStep; }
    int64_t Rows(const Pass& pass) const {
        // A pass without columns stores nothing at all, not even filter bytes, so it must count no
        // rows.
        return Columns(pass) > 0 ? (height - pass.top + pass.rowStep - 1) / pass.rowStep : 0;
    }
    /// Without the byte that names its filter.
    int64_t RowSize(const Pass& pass) const { return (Columns(pass) * Channels() * depth + 7) / 8; }
};

struct PngColors {
    std::array<ByteColor, kMaxPaletteEntries> palette;
    ByteSpan key;  ///< The samples of the colour that is transparent, in two bytes each.
};

// Moves past the checksum without testing it; WarnOfBadChunkCrc has done that.
Chunk ReadChunk(ByteReader& in) {
    const uint32_t length = in.BigU32();
    const Chunk chunk = {AsText(in.Bytes(kChunkTypeSize)), in.Bytes(length)};
    in.Skip(kChunkChecksumSize);
    return in.Ok() ? chunk : Chunk();
}

// Leaves the reader behind the chunk it found, so chunks passed over cannot be found again with
// the same reader. When the type is missing, the search runs off the end and the empty chunk comes
// back.
Chunk FindChunk(ByteReader& in, std::string_view type) {
    Chunk chunk = ReadChunk(in);
    while (in.Ok() && chunk.type != type) chunk = ReadChunk(in);
    return chunk;
}

// Each row has one extra byte for its filter: a plain 3x2 picture of 8-bit RGB needs 2 * (1 + 9) =
// 20 bytes.
int64_t PNG_RawDataSize(const PngHeader& header) {
    int64_t size = 0;
    for (const Pass& pass : header.Passes()) size += header.Rows(pass) * (1 + header.RowSize(pass));
    return size;
}

PngHeader ReadHeader(ByteReader& in, const char* path) {
    if (AsText(in.Bytes(kPngSignature.size())) != kPngSignature) R_RefuseImage("%s: not a PNG file", path);
    const Chunk chunk = ReadChunk(in);
    if (chunk.type != "IHDR" || chunk.data.size() != kHeaderSize) R_RefuseImage("%s: no PNG header", path);
    ByteReader fields(chunk.data);
    const PngHeader header = {fields.BigU32(), fields.BigU32(), fields.U8(), fields.U8(),
                              fields.U8(),     fields.U8(),     fields.U8()};
    // Dividing avoids the product of two 32-bit sides, which could overflow even 64 signed bits.
    // The test for a zero height must stand before the division.
    if (header.width == 0 || header.height == 0 || header.width > kMaxPicturePixels / header.height) {
        R_RefuseImage("%s: invalid image size", path);
    }
    if (header.compressionMethod != 0 || header.filterMethod != 0 || header.interlaceMethod > 1) {
        R_RefuseImage("%s: unknown compression, filter or interlace method", path);
    }
    if (header.Channels() == 0) R_RefuseImage("%s: invalid or oversized PNG data layout", path);
    return header;
}

void ReadPalette(ByteReader& in, PngColors& colors, const char* path) {
    const ByteSpan rgb = FindChunk(in, "PLTE").data;
    // A missing chunk has empty data and is refused here too.
    if (rgb.empty() || rgb.size() > 3 * kMaxPaletteEntries || rgb.size() % 3 != 0) {
        R_RefuseImage("%s: missing or invalid palette", path);
    }
    // Entries that the file leaves out become opaque black, so any index up to 255 has a defined
    // colour.
    colors.palette.fill({0, 0, 0, UINT8_MAX});
    // Byte 7, for example, goes to entry 7 / 3 = 2, channel 7 % 3 = 1.
    for (size_t i = 0; i < rgb.size(); ++i) colors.palette[i / 3][i % 3] = rgb[i];
}

PngColors ReadColors(ByteReader in, const PngHeader& header, const char* path) {
    PngColors colors{};
    if (header.colorType == kPngIndexed) ReadPalette(in, colors, path);
    // For an indexed picture the reader already stands behind the palette, so the transparency is
    // found only if it follows.
    const Chunk transparency = FindChunk(in, "tRNS");
    if (transparency.type.empty()) return colors;
    const ByteSpan data = transparency.data;
    // An indexed picture may give up to 256 alpha values, one an entry. Grey needs exactly 2 bytes
    // and RGB 6. Types with an alpha channel of their own may not have this chunk.
    const bool fits = header.colorType == kPngIndexed ? !data.empty() && data.size() <= kMaxPaletteEntries
                                                      : (header.colorType == kPngGrey || header.colorType == kPngRgb) &&
                                                            std::ssize(data) == 2 * header.Channels();
    if (!fits) R_RefuseImage("%s: invalid transparency chunk", path);
    if (header.colorType == kPngIndexed) {
        // Entries past the end of the data keep the full alpha that ReadPalette gave them.
        for (size_t i = 0; i < data.size(); ++i) colors.palette[i].a = data[i];
    } else {
        // Only a view is kept, so the file's bytes must stay alive until the last pixel is
        // converted.
        colors.key = data;
    }
    return colors;
}

/// Names the first chunk whose data do not match their CRC. Real programs never write one, so it is damage.
void WarnOfBadChunkCrc(ByteSpan file, const char* path) {
    ByteReader in(file);
    in.Skip(kPngSignature.size());
    while (in.Remaining() >= kChunkFrameSize) {
        const uint32_t length = in.BigU32();
        // The sum is made in 64 bits, since a length near the 32-bit limit would wrap round. The
        // CRC covers type and data but not the length.
        const ByteSpan typeAndData = in.Bytes(int64_t{length} + kChunkTypeSize);
        const uint32_t stated = in.BigU32();
        // A cut-off chunk is passed over quietly here; the decoding steps judge whether enough is
        // left.
        if (!in.Ok()) return;
        if (B_Crc32(typeAndData) != stated) {
            // The type has no terminating zero, so the format limits it to four characters.
            R_Warn("WARNING: %s: CRC mismatch in its %.4s chunk\n", path,
                   reinterpret_cast<const char*>(typeAndData.data()));
            return;
        }
    }
}

// The single byte 0x61 makes both sums 98, which gives 0x00620062. No bytes at all give 1.
uint32_t Adler32(ByteSpan bytes) {
    constexpr uint32_t kModulus = 65521;
    // The most bytes that can be summed before the sums must be reduced.
    constexpr size_t kRun = 5552;
    uint32_t low = 1;
    uint32_t high = 0;
    for (size_t start = 0; start < bytes.size(); start += kRun) {
        for (const uint8_t byte : bytes.subspan(start, std::min(kRun, bytes.size() - start))) {
            low += byte;
            high += low;
        }
        low %= kModulus;
        high %= kModulus;
    }
    return high << 16 | low;
}

const char* DescribeInflateFault(InflateStatus status) {
    switch (status) {
        case InflateStatus::kInputEnded: return "its compressed image data end early";
        case InflateStatus::kOutputFull: return "its image data hold more than the picture";
        // InflateRows asks about this status only when too few bytes were written.
        case InflateStatus::kDone: return "its image data hold less than the picture";
        default: return "its compressed image data are broken";
    }
}

/// The filtered rows of all passes, which must be exactly `size` bytes.
std::vector<uint8_t> InflateRows(ByteReader in, int64_t size, const char* path) {
    std::vector<uint8_t> stream;
    // Gathers the unbroken row of IDAT chunks and stops at the first other one. They are joined
    // before inflating because the compressed stream may be split at any byte.
    for (Chunk chunk = FindChunk(in, "IDAT"); chunk.type == "IDAT"; chunk = ReadChunk(in)) {
        stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
    }
    // Signed, so that a stream shorter than its framing gives a negative size instead of a huge
    // one.
    const int64_t deflatedSize = std::ssize(stream) - kZlibHeaderSize - kZlibChecksumSize;
    if (deflatedSize <= 0) R_RefuseImage("%s: no image data", path);
    // Keeps a tiny file from claiming a huge picture and having memory set aside for it: 10
    // deflated bytes can fill at most 10,320.
    if (size > deflatedSize * kMaxInflateRatio) R_RefuseImage("%s: its image data end early", path);

    std::vector<uint8_t> rows(static_cast<size_t>(size));
    const ByteSpan deflated = std::span(stream).subspan(kZlibHeaderSize, static_cast<size_t>(deflatedSize));
    const InflateResult result = Inflate(rows, deflated);
    // Both tests are needed, because a stream can end properly and still be too short for the
    // picture.
    if (result.status != InflateStatus::kDone || result.written != rows.size()) {
        R_RefuseImage("%s: %s (inflate %d)", path, DescribeInflateFault(result.status),
                      static_cast<int>(result.status));
    }
    if (ByteReader(std::span(stream).last(kZlibChecksumSize)).BigU32() != Adler32(rows)) {
        R_Warn("WARNING: %s: its image data do not match their checksum\n", path);
    }
    return rows;
}

// Picks the neighbour closest to `left + above - corner`, with ties going to left, then above. For
// 10, 20 and 15 the estimate is 15, so the corner wins.
int PaethPrediction(int left, int above, int corner) {
    const int estimate = left + above - corner;
    const int fromLeft = std::abs(estimate - left);
    const int fromAbove = std::abs(estimate - above);
    const int fromCorner = std::abs(estimate - corner);
    if (fromLeft <= fromAbove && fromLeft <= fromCorner) return left;
    return fromAbove <= fromCorner ? above : corner;
}

/// `step` is the distance to the same byte of the pixel on the left.
bool PNG_Unfilter(uint8_t filter, std::span<uint8_t> row, ByteSpan rowAbove, size_t step) {
    const auto add = [&](auto predict) {
        for (size_t i = 0; i < row.size(); ++i) {
            // Works in place from left to right, because `row[i - step]` must already be restored.
            // The sum wraps at 256 by design: 200 plus 100 gives 44.
            row[i] += i < step ? predict(0, rowAbove[i], 0) : predict(row[i - step], rowAbove[i], rowAbove[i - step]);
        }
        return true;
    };
    switch (filter) {
        case kPngFilterNone: return true;
        case kPngFilterSub: return add([](int left, int, int) { return left; });
        case kPngFilterUp: return add([](int, int above, int) { return above; });
        // The sum is an int, so two bytes of 255 average to 255 without losing the carry.
        case kPngFilterAverage: return add([](int left, int above, int) { return (left + above) / 2; });
        case kPngFilterPaeth: return add(PaethPrediction);
        default: return false;
    }
}

unsigned ReadSample(ByteSpan row, size_t index, unsigned depth) {
    if (depth == 8) return row[index];
    if (depth == 16) return row[2 * index] << 8 | row[2 * index + 1];
    const size_t bit = index * depth;
    // Packed samples start at the high bits. At depth 2, sample 1 begins at bit 2, so the byte is
    // shifted by 8 - 2 - 2 = 4 and masked with 3.
    return row[bit / 8] >> (8 - depth - bit % 8) & ((1u << depth) - 1);
}

uint8_t SampleToByte(unsigned sample, unsigned depth) {
    if (depth >= 8) return static_cast<uint8_t>(sample >> (depth - 8));
    // Stretches the range to 0..255: depth 2 multiplies by 85, so 3 becomes 255. Depth 16, above,
    // keeps just the high byte.
    return static_cast<uint8_t>(sample * (UINT8_MAX / ((1u << depth) - 1)));
}

unsigned KeySample(ByteSpan key, size_t channel, unsigned depth) {
    // The key has two bytes a sample at every depth; up to depth 8 the value is in the second.
    return depth == 16 ? ReadSample(key, channel, depth) : key[2 * channel + 1];
}

ByteColor PNG_ConvertPixel(const PngHeader& header, const PngColors& colors, size_t channels, ByteSpan row, size_t x) {
    if (header.colorType == kPngIndexed) return colors.palette[ReadSample(row, x, header.depth)];
    std::array<uint8_t, 4> values{};
    bool transparent = !colors.key.empty();
    for (size_t channel = 0; channel < channels; ++channel) {
        const unsigned sample = ReadSample(row, x * channels + channel, header.depth);
        values[channel] = SampleToByte(sample, header.depth);
        // Compares samples at full depth. Once cut to bytes, 0x1234 and 0x1200 would look alike
        // and both turn transparent.
        transparent = transparent && sample == KeySample(colors.key, channel, header.depth);
    }
    const uint8_t keyedAlpha = transparent ? 0 : UINT8_MAX;
    switch (header.colorType) {
        case kPngGrey: return {values[0], values[0], values[0], keyedAlpha};
        case kPngGreyAlpha: return {values[0], values[0], values[0], values[1]};
        case kPngRgb: return {values[0], values[1], values[2], keyedAlpha};
        default: return {values[0], values[1], values[2], values[3]};
    }
}

/// Takes the pass's rows off the front of `rows`.
void DecodePass(const PngHeader& header, const PngColors& colors, const Pass& pass, std::span<uint8_t>& rows,
                DecodedImage& image, const char* path) {
    const auto rowSize = static_cast<size_t>(header.RowSize(pass));
    const auto columns = static_cast<size_t>(header.Columns(pass));
    const size_t channels = header.Channels();
    // Pixels smaller than a byte use the byte before them, hence the minimum of 1. RGB of 16 bits
    // gives 6.
    const size_t step = std::max<size_t>(channels * header.depth / 8, 1);
    const std::vector<uint8_t> zeros(rowSize);
    // The first row of each pass has nothing above it, and the filters count that as zeros.
    ByteSpan rowAbove = zeros;
    for (int y = 0; y < header.Rows(pass); ++y) {
        const std::span row = rows.subspan(1, rowSize);
        if (!PNG_Unfilter(rows[0], row, rowAbove, step)) R_RefuseImage("%s: invalid row filter %d", path, rows[0]);
        const std::span out = image.Row(pass.top + y * pass.rowStep);
        for (size_t x = 0; x < columns; ++x) {
            // In the pass {4, 0, 8, 8}, x = 1 lands in column 4 + 1 * 8 = 12.
            out[pass.left + x * pass.columnStep] = PNG_ConvertPixel(header, colors, channels, row, x);
        }
        // This view stays valid because the restored row remains in the buffer that DecodePng
        // owns.
        rowAbove = row;
        rows = rows.subspan(1 + rowSize);
    }
}

DecodedImage DecodePng(ByteSpan file, const char* path) {
    WarnOfBadChunkCrc(file, path);
    ByteReader in(file);
    const PngHeader header = ReadHeader(in, path);
    const PngColors colors = ReadColors(in, header, path);
    std::vector<uint8_t> rows = InflateRows(in, PNG_RawDataSize(header), path);

    DecodedImage image(static_cast<int>(header.width), static_cast<int>(header.height));
    std::span<uint8_t> unread = rows;
    // `unread` moves on with every pass, so the passes must run in stored order.
    for (const Pass& pass : header.Passes()) DecodePass(header, colors, pass, unread, image, path);
    return image;
}

}  // namespace

DecodedImage ReadPNGImage(const char* path) { return R_DecodeImageFile(path, DecodePng); }
