#include <algorithm>
#include <array>
#include <cstdlib>

#include "renderer/common/engine/files.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/codecs/inflate.h"
#include "renderer/common/images/codecs/png_format.h"
#include "renderer/common/images/image_file.h"

namespace {

constexpr size_t kHeaderSize = 13;
constexpr int kChunkChecksumSize = 4;
constexpr size_t kMaxPaletteEntries = 256;

struct Chunk {
    std::string_view type;  ///< Empty when no whole chunk is left.
    ByteSpan data;
};

/// A lattice of the picture's pixels that is stored as a picture of its own.
struct Pass {
    int left, top, columnStep, rowStep;
};

constexpr Pass kWholePicture[] = {{0, 0, 1, 1}};
constexpr Pass kInterlacedPasses[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                      {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

struct PngHeader {
    int64_t width, height;
    uint8_t depth, colorType, compressionMethod, filterMethod, interlaceMethod;

    /// 0 for a colour type and depth that do not go together.
    int Channels() const {
        const bool whole = depth == 8 || depth == 16;
        const bool packed = depth == 1 || depth == 2 || depth == 4;
        switch (colorType) {
            case kPngGrey: return whole || packed ? 1 : 0;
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
    int64_t Columns(const Pass& pass) const { return (width - pass.left + pass.columnStep - 1) / pass.columnStep; }
    int64_t Rows(const Pass& pass) const {
        return Columns(pass) > 0 ? (height - pass.top + pass.rowStep - 1) / pass.rowStep : 0;
    }
    /// Without the byte that names its filter.
    int64_t RowSize(const Pass& pass) const { return (Columns(pass) * Channels() * depth + 7) / 8; }
};

struct PngColors {
    std::array<ByteColor, kMaxPaletteEntries> palette;
    ByteSpan key;  ///< The samples of the colour that is transparent, in two bytes each.
};

Chunk ReadChunk(ByteReader& in) {
    const uint32_t length = in.BigU32();
    const Chunk chunk = {AsText(in.Bytes(4)), in.Bytes(length)};
    in.Skip(kChunkChecksumSize);
    return in.Ok() ? chunk : Chunk();
}

Chunk FindChunk(ByteReader& in, std::string_view type) {
    Chunk chunk = ReadChunk(in);
    while (in.Ok() && chunk.type != type) chunk = ReadChunk(in);
    return chunk;
}

int64_t PNG_RawDataSize(const PngHeader& header) {
    int64_t size = 0;
    for (const Pass& pass : header.Passes()) size += header.Rows(pass) * (1 + header.RowSize(pass));
    return size;
}

bool ReadHeader(ByteReader& in, PngHeader& header, const char* path) {
    if (AsText(in.Bytes(kPngSignature.size())) != kPngSignature) return false;
    const Chunk chunk = ReadChunk(in);
    if (chunk.type != "IHDR" || chunk.data.size() != kHeaderSize) return false;
    ByteReader fields(chunk.data);
    header = {fields.BigU32(), fields.BigU32(), fields.U8(), fields.U8(), fields.U8(), fields.U8(), fields.U8()};
    if (header.width == 0 || header.height == 0 || header.width > kMaxImagePixels / header.height) {
        R_Warn("%s: invalid image size\n", path);
        return false;
    }
    if (header.compressionMethod != 0 || header.filterMethod != 0 || header.interlaceMethod > 1) return false;
    if (header.Channels() == 0) {
        R_Warn("%s: invalid or oversized PNG data layout\n", path);
        return false;
    }
    return true;
}

bool ReadPalette(ByteReader& in, PngColors& colors) {
    const ByteSpan rgb = FindChunk(in, "PLTE").data;
    if (rgb.empty() || rgb.size() > 3 * kMaxPaletteEntries || rgb.size() % 3 != 0) return false;
    colors.palette.fill({0, 0, 0, UINT8_MAX});
    for (size_t i = 0; i < rgb.size(); ++i) colors.palette[i / 3][i % 3] = rgb[i];
    return true;
}

bool ReadColors(ByteReader in, const PngHeader& header, PngColors& colors) {
    if (header.colorType == kPngIndexed && !ReadPalette(in, colors)) return false;
    const Chunk transparency = FindChunk(in, "tRNS");
    if (transparency.type.empty()) return true;
    const ByteSpan data = transparency.data;
    if (header.colorType == kPngIndexed) {
        if (data.empty() || data.size() > kMaxPaletteEntries) return false;
        for (size_t i = 0; i < data.size(); ++i) colors.palette[i].a = data[i];
        return true;
    }
    colors.key = data;
    return (header.colorType == kPngGrey || header.colorType == kPngRgb) && std::ssize(data) == 2 * header.Channels();
}

/// The filtered rows of all passes; none when the data do not give exactly `size` bytes.
std::vector<uint8_t> InflateRows(ByteReader in, int64_t size) {
    std::vector<uint8_t> stream;
    for (Chunk chunk = FindChunk(in, "IDAT"); chunk.type == "IDAT"; chunk = ReadChunk(in)) {
        stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
    }
    const int64_t deflatedSize = std::ssize(stream) - kZlibHeaderSize - kZlibChecksumSize;
    if (size > deflatedSize * kMaxInflateRatio) return {};

    std::vector<uint8_t> rows(static_cast<size_t>(size));
    const InflateResult result =
        Inflate(rows, std::span(stream).subspan(kZlibHeaderSize, static_cast<size_t>(deflatedSize)));
    if (result.status != InflateStatus::kDone || result.written != rows.size()) return {};
    return rows;
}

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
            row[i] += i < step ? predict(0, rowAbove[i], 0) : predict(row[i - step], rowAbove[i], rowAbove[i - step]);
        }
        return true;
    };
    switch (filter) {
        case kPngFilterNone: return true;
        case kPngFilterSub: return add([](int left, int, int) { return left; });
        case kPngFilterUp: return add([](int, int above, int) { return above; });
        case kPngFilterAverage: return add([](int left, int above, int) { return (left + above) / 2; });
        case kPngFilterPaeth: return add(PaethPrediction);
        default: return false;
    }
}

unsigned ReadSample(ByteSpan row, size_t index, unsigned depth) {
    if (depth == 8) return row[index];
    if (depth == 16) return row[2 * index] << 8 | row[2 * index + 1];
    const size_t bit = index * depth;
    return row[bit / 8] >> (8 - depth - bit % 8) & ((1u << depth) - 1);
}

uint8_t SampleToByte(unsigned sample, unsigned depth) {
    if (depth >= 8) return static_cast<uint8_t>(sample >> (depth - 8));
    return static_cast<uint8_t>(sample * (UINT8_MAX / ((1u << depth) - 1)));
}

unsigned KeySample(ByteSpan key, size_t channel, unsigned depth) {
    return depth == 16 ? ReadSample(key, channel, depth) : key[2 * channel + 1];
}

ByteColor PNG_ConvertPixel(const PngHeader& header, const PngColors& colors, size_t channels, ByteSpan row, size_t x) {
    if (header.colorType == kPngIndexed) return colors.palette[ReadSample(row, x, header.depth)];
    std::array<uint8_t, 4> values{};
    bool transparent = !colors.key.empty();
    for (size_t channel = 0; channel < channels; ++channel) {
        const unsigned sample = ReadSample(row, x * channels + channel, header.depth);
        values[channel] = SampleToByte(sample, header.depth);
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
bool DecodePass(const PngHeader& header, const PngColors& colors, const Pass& pass, std::span<uint8_t>& rows,
                DecodedImage& image) {
    const auto rowSize = static_cast<size_t>(header.RowSize(pass));
    const auto columns = static_cast<size_t>(header.Columns(pass));
    const size_t channels = header.Channels();
    const size_t step = std::max<size_t>(channels * header.depth / 8, 1);
    const std::vector<uint8_t> zeros(rowSize);
    ByteSpan rowAbove = zeros;
    for (int y = 0; y < header.Rows(pass); ++y) {
        const std::span row = rows.subspan(1, rowSize);
        if (!PNG_Unfilter(rows[0], row, rowAbove, step)) return false;
        const std::span out = image.Row(pass.top + y * pass.rowStep);
        for (size_t x = 0; x < columns; ++x) {
            out[pass.left + x * pass.columnStep] = PNG_ConvertPixel(header, colors, channels, row, x);
        }
        rowAbove = row;
        rows = rows.subspan(1 + rowSize);
    }
    return true;
}

}  // namespace

DecodedImage ReadPNGImage(const char* path) {
    const AssetFile file(path);
    ByteReader in(file.Bytes());
    PngHeader header{};
    PngColors colors{};
    if (!ReadHeader(in, header, path) || !ReadColors(in, header, colors)) return {};
    std::vector<uint8_t> rows = InflateRows(in, PNG_RawDataSize(header));
    if (rows.empty()) return {};

    DecodedImage image(static_cast<int>(header.width), static_cast<int>(header.height));
    std::span<uint8_t> unread = rows;
    for (const Pass& pass : header.Passes()) {
        if (!DecodePass(header, colors, pass, unread, image)) return {};
    }
    return image;
}
