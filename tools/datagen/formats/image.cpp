/*
 * Reads blended colours out of a picture and writes the picture as an uncompressed TGA file.
 */
#include "tools/datagen/formats/image.h"

#include <algorithm>
#include <cmath>

#include "base/bytes/byte_writer.h"

namespace datagen {
namespace {

constexpr uint8_t kTgaTrueColor = 2;
/// The colour map's description and the picture's origin.
constexpr size_t kTgaUnusedHeaderBytes = 9;
constexpr uint8_t kBitsPerChannel = 8;

// Adds a half so that the byte is the nearest one: a share of 0.5 gives 127.5, and then 128.
uint8_t NearestByte(float share) { return B_FloatToByte(share * UINT8_MAX + 0.5f); }

}  // namespace

Color Image::Sample(Vec2 st) const {
    // Texel centres lie at halves. In a picture 4 wide, 0.125 falls right on texel 0, while 0
    // gives -0.5, an even blend of texel 3, wrapped round, and texel 0.
    const float x = st.x * static_cast<float>(width) - 0.5f;
    const float y = st.y * static_cast<float>(height) - 0.5f;
    const int left = B_FloatToInt(std::floor(x));
    const int top = B_FloatToInt(std::floor(y));
    const auto across = [&](int row) {
        return Lerp(At(Wrap(left, width), Wrap(row, height)), At(Wrap(left + 1, width), Wrap(row, height)),
                    x - static_cast<float>(left));
    };
    return Lerp(across(top), across(top + 1), y - static_cast<float>(top));
}

// Leaves alpha out. The picture must have a texel, since the sum is divided by their number.
Vec3 Image::Average() const {
    Vec3 sum = kVecZero;
    for (const Color& texel : texels) sum += texel.Rgb();
    return sum / static_cast<float>(texels.size());
}

std::vector<uint8_t> WriteTga(const Image& image) {
    // A single texel below full alpha gives the whole picture a fourth channel.
    const bool hasAlpha = std::any_of(image.texels.begin(), image.texels.end(), [](Color c) { return c.a < 1; });
    ByteWriter header;
    header.U8(0);  // The length of the identifier.
    header.U8(0);  // No colour map.
    header.U8(kTgaTrueColor);
    header.Zeros(kTgaUnusedHeaderBytes);
    header.U16(static_cast<uint16_t>(image.width));
    header.U16(static_cast<uint16_t>(image.height));
    header.U8((hasAlpha ? 4 : 3) * kBitsPerChannel);
    // The low bits tell the depth of the alpha. The bit for a top origin stays clear, so the rows
    // must follow from the bottom up.
    header.U8(hasAlpha ? kBitsPerChannel : 0);

    std::vector<uint8_t> bytes = header.Take();
    for (int y = image.height - 1; y >= 0; --y) {
        for (int x = 0; x < image.width; ++x) {
            const Color& texel = image.At(x, y);
            // TGA stores blue first.
            for (const float channel : {texel.b, texel.g, texel.r}) bytes.push_back(NearestByte(channel));
            if (hasAlpha) bytes.push_back(NearestByte(texel.a));
        }
    }
    return bytes;
}

}  // namespace datagen
