/*
 * Holds captured pixels as tightly packed RGB rows and encodes them as TGA or BMP files in memory.
 * Both encoders put a header first and let one routine copy the rows behind it, swapping red and
 * blue and padding where the format wants it. The row order stays bottom-up throughout. The row
 * helpers also serve uncompressed video frames.
 */
#include "renderer/common/capture/picture.h"

#include <algorithm>

#include "base/bytes/byte_writer.h"
#include "renderer/common/backend.h"
#include "renderer/common/images/image_file.h"

namespace {

constexpr uint16_t kBitsPerPixel = 8 * kPicturePixelBytes;
constexpr unsigned kRowAlignment = 4;

/// Where the fields of a bitmap's headers start; all are little-endian.
enum BmpField : int {
    kBmpSignature = 0,
    kBmpFileSize = 2,
    kBmpPixelOffset = 10,
    kBmpInfoHeader = 14,
    kBmpWidth = 18,
    kBmpHeight = 22,
    kBmpPlanes = 26,
    kBmpBitsPerPixel = 28,
    kBmpPixelBytes = 34,
    kBmpHorizontalResolution = 38,
    kBmpVerticalResolution = 42,
};
constexpr uint32_t kBmpInfoHeaderSize = 40;
// The info header has to start where the file header ends, as the clipboard is given the bytes
// from there on.
static_assert(kBmpFileHeaderSize + kBmpInfoHeaderSize == kBmpHeaderSize);
constexpr uint16_t kBmpPlaneCount = 1;
constexpr uint32_t kBmpPixelsPerMeter = 3780;

// Writes byte by byte, low byte first, so neither the host's byte order nor the alignment matters;
// 0x1234 is stored as 34 12.
void Put16(uint8_t* header, int at, uint32_t value) {
    header[at] = uint8_t(value);
    header[at + 1] = uint8_t(value >> 8);
}

void Put32(uint8_t* header, int at, uint32_t value) {
    Put16(header, at, value & 0xFFFF);
    Put16(header, at + 2, value >> 16);
}

std::vector<uint8_t> WithRows(ByteWriter& header, const Picture& picture, size_t rowBytes) {
    // Taken before the zeros are added, as this is where the rows begin.
    const size_t start = header.Size();
    header.Zeros(rowBytes * picture.height);
    std::vector<uint8_t> file = header.Take();
    R_CopyAsBgrRows(picture.pixels, picture.width, rowBytes, file.data() + start);
    return file;
}

}  // namespace

Picture R_ReadPixels(const PixelRect& area) {
    Picture picture(area.width, area.height);
    Backend_ReadPixels(area, picture.pixels);
    return picture;
}

// Five pixels take 15 bytes and are padded to 16; four take 12 and need no padding.
size_t R_PaddedRowBytes(int width) { return B_AlignUp(width * kPicturePixelBytes, kRowAlignment); }

// The pixels must be whole rows, `rowBytes` at least the unpadded length, and the two buffers must
// not overlap.
void R_CopyAsBgrRows(ByteSpan pixels, int width, size_t rowBytes, uint8_t* out) {
    const size_t used = width * kPicturePixelBytes;
    for (size_t row = 0; row < pixels.size(); row += used, out += rowBytes) {
        for (size_t i = 0; i < used; i += kPicturePixelBytes) {
            // The end is reached by adding to the pointer, as indexing it would go past the last
            // element at the last pixel.
            std::reverse_copy(&pixels[row + i], &pixels[row + i] + kPicturePixelBytes, out + i);
        }
        std::fill(out + used, out + rowBytes, 0);
    }
}

std::vector<uint8_t> R_EncodeTga(const Picture& picture) {
    ByteWriter header;
    R_WriteTgaHeader(header, picture.width, picture.height, kBitsPerPixel);
    return WithRows(header, picture, picture.width * kPicturePixelBytes);
}

void R_BuildBmpHeader(uint8_t* header, int width, int height, int pixel_bytes, int header_size) {
    // Fields not set below rely on this; a compression field of zero means plain pixels.
    std::fill_n(header, header_size, 0);
    header[kBmpSignature] = 'B';
    header[kBmpSignature + 1] = 'M';
    // A picture of 2 by 2 has rows of 8 bytes, so 16 bytes of pixels and, with 54 of headers, a
    // file size of 70.
    Put32(header, kBmpFileSize, uint32_t(pixel_bytes + header_size));
    Put32(header, kBmpPixelOffset, uint32_t(header_size));
    Put32(header, kBmpInfoHeader, kBmpInfoHeaderSize);
    Put32(header, kBmpWidth, uint32_t(width));
    // A positive height tells readers that the bottom row comes first.
    Put32(header, kBmpHeight, uint32_t(height));
    Put16(header, kBmpPlanes, kBmpPlaneCount);
    Put16(header, kBmpBitsPerPixel, kBitsPerPixel);
    Put32(header, kBmpPixelBytes, uint32_t(pixel_bytes));
    Put32(header, kBmpHorizontalResolution, kBmpPixelsPerMeter);
    Put32(header, kBmpVerticalResolution, kBmpPixelsPerMeter);
}

std::vector<uint8_t> R_EncodeBmp(const Picture& picture) {
    const size_t rowBytes = R_PaddedRowBytes(picture.width);
    const size_t imageSize = rowBytes * picture.height;
    std::vector<uint8_t> file(kBmpHeaderSize + imageSize);
    R_BuildBmpHeader(file.data(), picture.width, picture.height, int(imageSize), kBmpHeaderSize);
    R_CopyAsBgrRows(picture.pixels, picture.width, rowBytes, file.data() + kBmpHeaderSize);
    return file;
}
