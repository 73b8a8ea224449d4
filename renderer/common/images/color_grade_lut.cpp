/*
 * Provides the colour-grading table named by a setting, or an identity table when the name is
 * empty or the image is unusable. R_ColorGradeLut is the way in: it reloads when the setting's
 * modification count has changed or nothing is cached, and otherwise returns the cached image. The
 * identity image is made on first need and kept across reloads.
 */
#include "renderer/common/images/color_grade_lut.h"

#include <array>

#include "renderer/common/engine/services.h"
#include "renderer/common/images/image.h"
#include "renderer/common/settings/cvars.h"

namespace {

constexpr int kMinLutSize = 2;
constexpr int kMaxLutSize = 64;
constexpr int kIdentityLutSize = 16;
/// 17 steps of 15 cover 0..255.
constexpr int kIdentityLutStep = 255 / (kIdentityLutSize - 1);
/// Linear data, clamped at the edges, without levels.
constexpr uint32_t kLutImageFlags = kImageClampToEdge | kImageUncompressed | kImageKeepSize | kImageClassLinear;

// The start value of -1 differs from a normal count, and the null image forces a load anyway.
struct LutCache {
    Image* image = nullptr;
    int size = 0;
    int modificationCount = -1;  ///< Of r_colorGradeLUT.
    Image* identity = nullptr;
} lut;

Image* IdentityLut() {
    if (!lut.identity) {
        std::array<ByteColor, kIdentityLutSize * kIdentityLutSize * kIdentityLutSize> pixels;
        for (int green = 0; green < kIdentityLutSize; ++green) {
            for (int blue = 0; blue < kIdentityLutSize; ++blue) {
                for (int red = 0; red < kIdentityLutSize; ++red) {
                    const size_t pixel =
                        static_cast<size_t>((green * kIdentityLutSize + blue) * kIdentityLutSize + red);
                    // Blue picks the tile, red the column in it and green the row. Red 1, green 2,
                    // blue 3 is pixel (2 * 16 + 3) * 16 + 1 = 561 and holds 15, 30, 45.
                    pixels[pixel] = {static_cast<uint8_t>(red * kIdentityLutStep),
                                     static_cast<uint8_t>(green * kIdentityLutStep),
                                     static_cast<uint8_t>(blue * kIdentityLutStep), 255};
                }
            }
        }
        lut.identity = R_CreateImage("*colorGradeIdentityLUT", nullptr, pixels.data(),
                                     kIdentityLutSize * kIdentityLutSize, kIdentityLutSize, kLutImageFlags);
    }
    return lut.identity;
}

bool IsLutShape(const Image& image) {
    const int size = image.height;
    // N tiles of N columns lie side by side, so a height of 16 requires a width of 256.
    return size >= kMinLutSize && size <= kMaxLutSize && image.width == size * size;
}

void ReloadLut() {
    lut.image = nullptr;
    lut.size = 0;
    // Noted before loading, so a bad name is tried and reported once per change and not on every
    // call.
    lut.modificationCount = r_colorGradeLUT->modificationCount;
    if (r_colorGradeLUT->text[0]) {
        Image* image = R_FindImageFile(r_colorGradeLUT->text, kLutImageFlags);
        if (image && IsLutShape(*image)) {
            lut.image = image;
            lut.size = image->height;
        } else {
            R_Warn("WARNING: color-grade LUT '%s' must use width N*N and height N; using identity LUT\n",
                   r_colorGradeLUT->text);
        }
    }
    if (!lut.image) {
        lut.image = IdentityLut();
        lut.size = kIdentityLutSize;
    }
}

}  // namespace

Image* R_ColorGradeLut(int* size) {
    if (lut.modificationCount != r_colorGradeLUT->modificationCount || !lut.image) ReloadLut();
    if (size) *size = lut.size;
    return lut.image;
}

// Drops the pointers without freeing the images. The next request loads or creates them again.
void R_ForgetColorGradeLut() { lut = {}; }
