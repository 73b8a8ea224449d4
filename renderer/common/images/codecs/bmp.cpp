/*
 * Decodes uncompressed BMP files with 8, 16, 24 or 32 bits per pixel into rows that run from top
 * to bottom. `ReadHeader` checks the sizes and offsets, `RowStride` settles how far apart the rows
 * lie, and `DecodeRow` then turns stored bytes into colours. `DecodeRow` checks palette indices
 * but not the length of its input, so the size checks in `DecodeBmp` must come before it. The code
 * after each `R_RefuseImage` relies on that call not returning.
 */
#include <cstdlib>

#include "renderer/common/engine/services.h"
#include "renderer/common/images/codecs/bgr_pixels.h"
#include "renderer/common/images/image_file.h"

namespace {

constexpr int64_t kFileHeaderSize = 14;
constexpr int64_t kLeastInfoHeaderSize = 40;
constexpr int64_t kMaxPaletteEntries = 256;
constexpr size_t kPaletteEntrySize = 4;
constexpr size_t kBgrSize = 3;
constexpr unsigned kRowAlignment = 4;
constexpr int kIndexedBits = 8;
constexpr int kHighColorBits = 16;

// The fields stand in the order of the file, because `ReadHeader` fills them by position. Sizes
// are 64 bits wide so that products of two 32-bit values from the file do not overflow.
struct BmpHeader {
    std::string_view signature;
    uint32_t fileSize;
    uint32_t reserved;
    int64_t pixelsOffset;
    int64_t infoHeaderSize;
    int64_t width;
    int64_t height;  ///< Negative when the top row comes first.
    uint16_t planes;
    uint16_t bitsPerPixel;
    uint32_t compression;
    int64_t pixelDataSize;
    uint64_t resolution;
    int64_t colorsUsed;

    // In 64 bits even the lowest 32-bit height has a positive counterpart.
    int64_t Rows() const { return std::abs(height); }
    int64_t PixelSize() const { return bitsPerPixel / 8; }
    int64_t PackedRowSize() const { return width * PixelSize(); }
};

BmpHeader ReadHeader(ByteSpan file, const char* path) {
    const auto length = static_cast<int64_t>(file.size());
    // The reads below take 50 bytes, so the 54 bytes required here cover them.
    if (length < kFileHeaderSize + kLeastInfoHeaderSize) R_RefuseImage("LoadBMP: header too short (%s)", path);
    ByteReader in(file);
    // Braced initialisers run from left to right, which keeps the reads in file order.
    const BmpHeader header = {in.Text(2), in.U32(), in.U32(), in.U32(), in.U32(), in.I32(), in.I32(),
                              in.U16(),   in.U16(), in.U32(), in.U32(), in.U64(), in.U32()};

    if (header.signature != "BM") R_RefuseImage("LoadBMP: only Windows-style BMP files supported (%s)", path);
    if (header.fileSize != length) {
        R_RefuseImage("LoadBMP: header size does not match file size (%u vs. %u) (%s)", header.fileSize,
                      static_cast<unsigned>(length), path);
    }
    if (header.infoHeaderSize < kLeastInfoHeaderSize || header.infoHeaderSize > length - kFileHeaderSize) {
        R_RefuseImage("LoadBMP: unsupported or truncated DIB header (%s)", path);
    }
    // An offset equal to the file's length passes here, but leaves no pixel data and fails the
    // truncation check in `DecodeBmp`.
    if (header.pixelsOffset < kFileHeaderSize + header.infoHeaderSize || header.pixelsOffset > length) {
        R_RefuseImage("LoadBMP: invalid offset value in header (%s)", path);
    }
    if (header.planes != 1) R_RefuseImage("LoadBMP: invalid color-plane count (%s)", path);
    if (header.bitsPerPixel == 0 || header.bitsPerPixel > 32 || header.bitsPerPixel % 8 != 0) {
        R_RefuseImage("LoadBMP: illegal pixel_size '%hu' in file '%s'", header.bitsPerPixel, path);
    }
    if (header.compression != 0) R_RefuseImage("LoadBMP: only uncompressed BMP files supported (%s)", path);
    // With at most INT32_MAX / 4 pixels, a picture of four bytes per pixel still has a byte count
    // that fits an int.
    if (header.width <= 0 || header.height == 0 || header.width * header.Rows() > INT32_MAX / 4) {
        R_RefuseImage("LoadBMP: %s has an invalid image size", path);
    }
    return header;
}

/// Some programs leave out the padding of rows, which only the sizes give away.
int64_t RowStride(const BmpHeader& header, int64_t dataSize) {
    const int64_t packed = header.PackedRowSize();
    // Three pixels of 24 bits take 9 bytes packed and 12 padded. With two rows, 24 bytes of data
    // mean padded rows and 18 mean packed ones. For any other amount the header's own data size
    // decides, and padding is assumed unless that size matches packed rows.
    const int64_t padded = B_AlignUp(packed, kRowAlignment);
    if (dataSize == padded * header.Rows()) return padded;
    return dataSize == packed * header.Rows() || header.pixelDataSize == packed * header.Rows() ? packed : padded;
}

ByteSpan ReadPalette(const BmpHeader& header, ByteSpan file, const char* path) {
    // A count of zero stands for the full 256 entries.
    const int64_t count = header.colorsUsed != 0 ? header.colorsUsed : kMaxPaletteEntries;
    if (count > kMaxPaletteEntries) R_RefuseImage("LoadBMP: invalid palette size (%s)", path);
    // The reader ends where the pixels begin, so a palette that would run into them counts as
    // truncated.
    const ByteReader beforePixels(file.first(static_cast<size_t>(header.pixelsOffset)));
    ByteReader palette = beforePixels.Slice(kFileHeaderSize + header.infoHeaderSize, count, kPaletteEntrySize);
    if (!palette.Ok()) R_RefuseImage("LoadBMP: truncated palette (%s)", path);
    return palette.Bytes(static_cast<int64_t>(palette.Size()));
}

/// Five bits each of red, green and blue. The top bit is ignored.
ByteColor HighColorPixel(const uint8_t* bytes) {
    constexpr int kTopFiveBits = 0xF8;
    // The bytes 0x00 0x7C give 0x7C00, which is full red: shifted right by 7 and masked it becomes
    // 0xF8. Full intensity is therefore 248, not 255.
    const int value = bytes[0] | bytes[1] << 8;
    return {static_cast<uint8_t>(value >> 7 & kTopFiveBits), static_cast<uint8_t>(value >> 2 & kTopFiveBits),
            static_cast<uint8_t>(value << 3), UINT8_MAX};
}

void DecodeRow(const BmpHeader& header, const uint8_t* in, ByteSpan palette, std::span<ByteColor> row,
               const char* path) {
    const auto pixelSize = static_cast<size_t>(header.PixelSize());
    for (ByteColor& pixel : row) {
        if (header.bitsPerPixel == kIndexedBits) {
            const size_t entry = *in * kPaletteEntrySize;
            // A palette may have fewer than 256 entries. With 16 it holds 64 bytes, and index 16
            // starts at byte 64, just past its end.
            if (entry >= palette.size()) R_RefuseImage("LoadBMP: palette index out of range (%s)", path);
            // Passing three bytes as the length leaves the entry's fourth byte unused and makes
            // the colour opaque.
            pixel = R_ReadBgrPixel(&palette[entry], kBgrSize);
        } else {
            pixel = header.bitsPerPixel == kHighColorBits ? HighColorPixel(in) : R_ReadBgrPixel(in, pixelSize);
        }
        in += pixelSize;
    }
}

DecodedImage DecodeBmp(ByteSpan file, const char* path) {
    const BmpHeader header = ReadHeader(file, path);
    const ByteSpan data = file.subspan(static_cast<size_t>(header.pixelsOffset));
    const int64_t stride = RowStride(header, std::ssize(data));
    // Every row must be there at its full stride, the last one included. This is what lets
    // `DecodeRow` advance without a check.
    if (stride * header.Rows() > std::ssize(data)) R_RefuseImage("LoadBMP: file truncated (%s)", path);
    const ByteSpan palette = header.bitsPerPixel == kIndexedBits ? ReadPalette(header, file, path) : ByteSpan();
    if (header.width * header.Rows() > kMaxPicturePixels) R_RefuseImage("LoadBMP: out of memory loading %s", path);

    DecodedImage image(static_cast<int>(header.width), static_cast<int>(header.Rows()));
    for (int y = 0; y < image.height; ++y) {
        // A positive height means that the bottom row is stored first: of four rows, stored row 0
        // goes to image row 3.
        DecodeRow(header, data.data() + y * stride, palette, image.Row(header.height < 0 ? y : image.height - 1 - y),
                  path);
    }
    return image;
}

}  // namespace

DecodedImage LoadBMP(const char* path) { return R_DecodeImageFile(path, DecodeBmp); }
