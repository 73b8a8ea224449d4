/*
 * Reads TGA pictures in true colour, plain or run-length coded, and in plain grey, and writes
 * true-colour ones. DecodeTga has ReadHeader settle the format and size before it allocates the
 * picture, then fills the rows from the bottom up, taking pixels straight from the reader or
 * through a PacketReader. The writing half uses the same row order, and its header function also
 * serves callers that supply their own pixels.
 */
#include "base/bytes/byte_writer.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/codecs/bgr_pixels.h"
#include "renderer/common/images/image_file.h"

namespace {

enum TgaType : uint8_t { kTrueColor = 2, kGrey = 3, kRunLengthTrueColor = 10 };

/// The description of the colour map, and the picture's place on a screen.
constexpr int kUnusedHeaderBytes = 9;
constexpr uint8_t kTopDownBit = 0x20;
constexpr uint8_t kRepeatBit = 0x80;
constexpr int kLongestPacket = 128;
constexpr int kGreyBits = 8;
constexpr int kRgbBits = 24;
constexpr int kRgbaBits = 32;

struct TgaHeader {
    uint8_t commentLength;
    uint8_t colorMapType;
    uint8_t type;
    ByteSpan unused;
    uint16_t width;
    uint16_t height;
    uint8_t bitsPerPixel;
    uint8_t descriptor;

    int PixelSize() const { return bitsPerPixel / 8; }
    int64_t PixelCount() const { return int64_t{width} * height; }
    bool HasColor() const { return bitsPerPixel == kRgbBits || bitsPerPixel == kRgbaBits; }
};

[[noreturn]] void RefuseTruncated(const char* path) { R_RefuseImage("LoadTGA: file truncated (%s)", path); }

// A packet covers at most 128 pixels and needs a head and one pixel. 300 pixels of 24 bits thus
// take at least 3 * 4 = 12 bytes.
int64_t LeastDataSize(const TgaHeader& header) {
    if (header.type != kRunLengthTrueColor) return header.PixelCount() * header.PixelSize();
    return (header.PixelCount() + kLongestPacket - 1) / kLongestPacket * (header.PixelSize() + 1);
}

TgaHeader ReadHeader(ByteReader& in, const char* path) {
    // The members stand in file order, and braces evaluate from left to right, so each read meets
    // its own field.
    const TgaHeader header = {in.U8(),  in.U8(),  in.U8(), in.Bytes(kUnusedHeaderBytes),
                              in.U16(), in.U16(), in.U8(), in.U8()};
    in.Skip(header.commentLength);
    if (!in.Ok()) R_RefuseImage("LoadTGA: header too short (%s)", path);
    if (header.type != kTrueColor && header.type != kGrey && header.type != kRunLengthTrueColor) {
        R_RefuseImage("LoadTGA: Only type 2 (RGB), 3 (gray), and 10 (RGB) TGA images supported");
    }
    if (header.colorMapType != 0) R_RefuseImage("LoadTGA: colormaps not supported");
    if (header.type != kGrey && !header.HasColor()) {
        R_RefuseImage("LoadTGA: Only 32 or 24 bit images supported (no colormaps)");
    }
    if (header.PixelCount() == 0 || header.PixelCount() > kMaxPicturePixels) {
        R_RefuseImage("LoadTGA: %s has an invalid image size", path);
    }
    // Refuses a picture that the file cannot fill before memory is set aside for it.
    if (LeastDataSize(header) > static_cast<int64_t>(in.Remaining())) RefuseTruncated(path);
    // Grey skips the colour check above, so its odd pixel sizes are caught here.
    if (header.bitsPerPixel != kGreyBits && !header.HasColor()) {
        R_RefuseImage("LoadTGA: illegal pixel_size '%d' in file '%s'", header.bitsPerPixel, path);
    }
    return header;
}

ByteColor ReadPixel(ByteReader& in, int size) {
    const ByteSpan bytes = in.Bytes(size);
    // At the end of the input a blank pixel is returned, and DecodeTga refuses the file when the
    // row is done.
    if (bytes.empty()) return {};
    return size == 1 ? ByteColor{bytes[0], bytes[0], bytes[0], UINT8_MAX} : R_ReadBgrPixel(bytes.data(), bytes.size());
}

/// Packets may run over the end of a row.
class PacketReader {
public:
    ByteColor Next(ByteReader& in, int pixelSize) {
        const bool begins = left_ == 0;
        if (begins) {
            const uint8_t head = in.U8();
            repeats_ = head & kRepeatBit;
            // The low seven bits hold the count less one: 0x82 repeats one pixel 3 times, and 0x02
            // announces 3 separate pixels.
            left_ = (head & ~kRepeatBit) + 1;
        }
        // A repeating packet reads its pixel once, at its start; the other kind reads one on every
        // call.
        if (begins || !repeats_) pixel_ = ReadPixel(in, pixelSize);
        --left_;
        return pixel_;
    }

private:
    int left_ = 0;
    bool repeats_ = false;
    ByteColor pixel_{};
};

DecodedImage DecodeTga(ByteSpan file, const char* path) {
    ByteReader in(file);
    const TgaHeader header = ReadHeader(in, path);

    DecodedImage image(header.width, header.height);
    // Lives outside the row loop because an unfinished packet must carry over to the next row.
    PacketReader packets;
    const int pixelSize = header.PixelSize();
    for (int y = image.height - 1; y >= 0; --y) {
        for (ByteColor& pixel : image.Row(y)) {
            pixel = header.type == kRunLengthTrueColor ? packets.Next(in, pixelSize) : ReadPixel(in, pixelSize);
        }
        if (!in.Ok()) RefuseTruncated(path);
    }
    // The rows have been stored bottom-up regardless, so such a picture comes out upside down.
    if (header.descriptor & kTopDownBit) {
        R_Warn("WARNING: '%s' TGA file header declares top-down image, ignoring\n", path);
    }
    return image;
}

}  // namespace

DecodedImage LoadTGA(const char* path) { return R_DecodeImageFile(path, DecodeTga); }

// Writes 18 bytes and no pixels; the caller must add those. Both sides must fit in 16 bits.
void R_WriteTgaHeader(ByteWriter& out, int width, int height, int bitsPerPixel) {
    out.U16(0);  // Neither a comment nor a colour map.
    out.U8(kTrueColor);
    out.Zeros(kUnusedHeaderBytes);
    out.U16(static_cast<uint16_t>(width));
    out.U16(static_cast<uint16_t>(height));
    out.U8(static_cast<uint8_t>(bitsPerPixel));
    out.U8(0);  // Rows from the bottom up, and no alpha bits counted.
}

std::vector<uint8_t> R_EncodeTgaWithAlpha(const DecodedImage& image) {
    ByteWriter out;
    R_WriteTgaHeader(out, image.width, image.height, kRgbaBits);
    for (int y = image.height - 1; y >= 0; --y) {
        for (const ByteColor pixel : std::span(image.pixels).subspan(y * image.width, image.width)) {
            // The format stores blue first, the reverse of the usual red, green, blue.
            for (const uint8_t channel : {pixel.b, pixel.g, pixel.r, pixel.a}) out.U8(channel);
        }
    }
    return out.Take();
}
