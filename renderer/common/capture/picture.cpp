#include "renderer/common/capture/picture.h"

#include <algorithm>

#include "base/bytes/byte_writer.h"
#include "renderer/common/backend.h"

namespace {

constexpr uint16_t kBitsPerPixel = 8 * kPicturePixelBytes;
constexpr unsigned kRowAlignment = 4;

constexpr uint8_t kTgaTrueColor = 2;
/// The colour map's description and the origin.
constexpr size_t kTgaUnusedFields = 9;

constexpr uint32_t kBmpInfoHeaderSize = 40;
constexpr int32_t kBmpPixelsPerMeter = 3780;

std::vector<uint8_t> WithRows(ByteWriter& header, const Picture& picture, size_t rowBytes) {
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

size_t R_PaddedRowBytes(int width) { return B_AlignUp(width * kPicturePixelBytes, kRowAlignment); }

void R_CopyAsBgrRows(ByteSpan pixels, int width, size_t rowBytes, uint8_t* out) {
    const size_t used = width * kPicturePixelBytes;
    for (size_t row = 0; row < pixels.size(); row += used, out += rowBytes) {
        for (size_t i = 0; i < used; i += kPicturePixelBytes) {
            std::reverse_copy(&pixels[row + i], &pixels[row + i] + kPicturePixelBytes, out + i);
        }
        std::fill(out + used, out + rowBytes, 0);
    }
}

std::vector<uint8_t> R_EncodeTga(const Picture& picture) {
    ByteWriter header;
    header.U16(0);  // Neither a name nor a colour map.
    header.U8(kTgaTrueColor);
    header.Zeros(kTgaUnusedFields);
    header.U16(static_cast<uint16_t>(picture.width));
    header.U16(static_cast<uint16_t>(picture.height));
    header.U16(kBitsPerPixel);
    return WithRows(header, picture, picture.width * kPicturePixelBytes);
}

std::vector<uint8_t> R_EncodeBmp(const Picture& picture) {
    constexpr uint32_t kHeadersSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;
    const size_t rowBytes = R_PaddedRowBytes(picture.width);
    const auto imageSize = static_cast<uint32_t>(rowBytes * picture.height);
    ByteWriter header;
    header.Text("BM");
    header.U32(kHeadersSize + imageSize);
    header.U32(0);
    header.U32(kHeadersSize);

    header.U32(kBmpInfoHeaderSize);
    header.I32(picture.width);
    header.I32(picture.height);
    header.U16(1);  // Planes.
    header.U16(kBitsPerPixel);
    header.U32(0);  // Not compressed.
    header.U32(imageSize);
    header.I32(kBmpPixelsPerMeter);
    header.I32(kBmpPixelsPerMeter);
    header.Zeros(kHeadersSize - header.Size());  // No palette.
    return WithRows(header, picture, rowBytes);
}
