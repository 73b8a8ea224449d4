/*
 * Takes pixels from a caller's size to the levels of a texture. The area is first fitted to what a
 * texture can have, then shrunk by picmip to the target size. A working copy of the pixels follows
 * the same two steps, is light scaled where the flags allow, and goes to the back end level by
 * level. A first or full upload also settles the image's format and size, which a partial one
 * leaves as they are.
 */
#include "renderer/common/images/upload.h"

#include <algorithm>
#include <bit>

#include "renderer/common/backend.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/images/resample.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/world/lightmaps.h"
#include "renderer/common/world/world.h"

namespace {

constexpr int kMaxPicmip = 16;

/// For r_colorMipLevels, from the second level on.
constexpr ByteColor kLevelTints[] = {{255, 0, 0, 128},   {255, 255, 0, 128}, {0, 255, 0, 128},
                                     {0, 255, 255, 128}, {0, 0, 255, 128},   {255, 0, 255, 128}};

// The offset is shifted along with the size, so that a part keeps its place in the smaller level.
// Sides stop at 1: 8x1 becomes 4x1, not 4x0.
PixelRect Halved(const PixelRect& area, int times = 1) {
    return {area.x >> times, area.y >> times, std::max(area.width >> times, 1), std::max(area.height >> times, 1)};
}

bool SameSize(const PixelRect& a, const PixelRect& b) { return a.width == b.width && a.height == b.height; }

// A side of 300 becomes 256 when r_roundImagesDown is set and 512 otherwise.
int PowerOfTwoSide(int side) {
    const auto length = static_cast<unsigned>(side);
    return static_cast<int>(r_roundImagesDown->integer ? std::bit_floor(length) : std::bit_ceil(length));
}

/// The nearest size that a texture can have.
PixelRect FittedArea(PixelRect area, uint32_t flags) {
    if (!(flags & kImageKeepSize)) area = {area.x, area.y, PowerOfTwoSide(area.width), PowerOfTwoSide(area.height)};
    // At least 1, because Halved never goes below that and the loop would not end with a smaller
    // limit.
    const int largest = std::max(display.config.maxTextureSize, 1);
    while (area.width > largest || area.height > largest) area = Halved(area);
    return area;
}

int PicmipShift(uint32_t flags) {
    // r_nomip spares images only outside of world loading; while a world loads, r_picmip applies
    // to flagged images regardless.
    const bool applies = (flags & kImagePicmip) && (R_WorldIsLoading() || !r_nomip->integer);
    return applies ? std::clamp(r_picmip->integer, 0, kMaxPicmip) : 0;
}

TextureFormat ByTextureBits(TextureFormat of16, TextureFormat of32, TextureFormat unsized) {
    return r_texturebits->integer == 16 ? of16 : r_texturebits->integer == 32 ? of32 : unsized;
}

// The order of the tests matters: lightmaps skip the search for alpha, and sRGB images and those
// with alpha never reach the compressed formats. An image without pixels counts as having alpha,
// since nothing is known of what it will hold.
TextureFormat ChooseFormat(const Image& image, std::span<const ByteColor> texels) {
    using enum TextureFormat;
    if (image.flags & kImageLightmap) return kRgb;
    const bool alpha = texels.empty() || std::ranges::any_of(texels, [](ByteColor t) { return t.a != UINT8_MAX; });
    if (image.srgbDecode) return alpha ? kSrgb8Alpha8 : kSrgb8;
    if (alpha) return ByTextureBits(kRgba4, kRgba8, kRgba);
    if (!(image.flags & kImageUncompressed)) {
        if (display.config.textureCompression == kCompressionDxt) return kDxt1;
        if (display.config.textureCompression == kCompressionS3) return kS3;
    }
    return ByTextureBits(kRgb5, kRgb8, kRgb);
}

/// A copy of the caller's pixels in the fitted size.
DecodedImage WorkingCopy(const ByteColor* pixels, const PixelRect& given, const PixelRect& fitted, uint32_t flags) {
    if (!pixels) return {};
    DecodedImage copy;
    if (SameSize(given, fitted)) {
        copy = DecodedImage(given.width, given.height);
        std::copy_n(pixels, copy.pixels.size(), copy.pixels.begin());
    } else {
        copy = ResampleTexture(pixels, given.width, given.height, fitted.width, fitted.height);
    }
    // Done on the copy, so the caller's pixels stay as they were.
    if (flags & kImageMapOverbright) {
        for (ByteColor& texel : copy.pixels) texel = R_ApplyMapOverbright(texel);
    }
    return copy;
}

/// Half as bright as a plain blend.
void Tint(std::span<ByteColor> texels, ByteColor tint) {
    for (ByteColor& texel : texels) {
        for (size_t i = 0; i < 3; ++i) {
            // With an alpha of 128, a channel of 200 under a tint of 255 gives (200 * 127 + 255 *
            // 128) / 512 = 113, and under a tint of 0 it gives 49. The texel's own alpha is kept.
            texel[i] = static_cast<uint8_t>((texel[i] * (UINT8_MAX - tint.a) + tint[i] * tint.a) / 512);
        }
    }
}

// Sends the first level and, for a mipmapped image, goes on down to 1x1: 4x2 is followed by 2x1
// and 1x1. Without texels the areas shrink just the same, and each level is handed over with a
// null pointer.
void UploadLevels(Image& image, DecodedImage texels, PixelRect area, bool replacePart) {
    for (int level = 0;; ++level) {
        Backend_UploadTexture(image, level, area, texels ? texels.pixels.data() : nullptr, replacePart);
        if (!(image.flags & kImageMipmapped) || (area.width == 1 && area.height == 1)) return;
        area = Halved(area);
        if (texels) texels = R_BuildMipLevel(texels);
        // `level` is still that of the level just sent, so level 1 gets the first tint, and the
        // tints start over at level 7.
        if (r_colorMipLevels->integer) Tint(texels.pixels, kLevelTints[level % std::size(kLevelTints)]);
    }
}

}  // namespace

void R_UploadImageData(const ByteColor* pixels, const PixelRect& area, Image& image, bool replacePart) {
    if (area.IsEmpty()) return;
    const PixelRect fitted = FittedArea(area, image.flags);
    const PixelRect target = Halved(fitted, PicmipShift(image.flags));
    DecodedImage texels = WorkingCopy(pixels, area, fitted, image.flags);
    if (!replacePart) {
        // Chosen once: a later full upload keeps the format even if its pixels differ in alpha.
        if (image.format == TextureFormat::kUnchosen) image.format = ChooseFormat(image, texels.pixels);
        image.uploadWidth = target.width;
        image.uploadHeight = target.height;
    }

    while (texels.width > target.width || texels.height > target.height) texels = R_BuildMipLevel(texels);
    const bool mipmapped = image.flags & kImageMipmapped;
    // An image that has no mip levels and was not shrunk by picmip keeps its brightness, even
    // without the flag.
    if (!(image.flags & kImageNoLightScale) && (mipmapped || !SameSize(fitted, target))) {
        R_LightScaleTexels(texels.pixels, mipmapped);
    }
    UploadLevels(image, std::move(texels), target, replacePart);
}

void R_UploadSubImage(const ByteColor* pixels, const PixelRect& area, Image& image) {
    R_UploadImageData(pixels, area, image, true);
}
