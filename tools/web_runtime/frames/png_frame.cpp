/*
 * Decodes a browser frame with libpng into packed RGBA and then undoes the alpha multiplication in
 * place. The division results come from a table built once, so a pixel costs three lookups.
 */
#include "tools/web_runtime/frames/png_frame.h"

#include <png.h>

#include <array>

namespace zarn::webrt::frames {
namespace {

constexpr int kChannels = 4;
constexpr int kAlphaChannel = 3;
constexpr unsigned kOpaque = 255;

/// colour × 255 / alpha, rounded and at most 255, for every colour and alpha: one table row per alpha.
struct UnpremultiplyTable {
    std::array<std::array<uint8_t, 256>, 256> straight{};
    UnpremultiplyTable() {
        // Starts at 1 to avoid dividing by zero; row 0 stays all zero.
        for (unsigned alpha = 1; alpha < 256; ++alpha) {
            for (unsigned colour = 0; colour < 256; ++colour) {
                // Adding half of alpha rounds to the nearest: colour 64 at alpha 128 gives (16320
                // + 64) / 128 = 128. Colour 200 at alpha 100 gives 510, which is cut to 255.
                const unsigned value = (colour * kOpaque + alpha / 2) / alpha;
                straight[alpha][colour] = static_cast<uint8_t>(value > kOpaque ? kOpaque : value);
            }
        }
    }
};

const UnpremultiplyTable& Table() {
    static const UnpremultiplyTable table;
    return table;
}

}  // namespace

bool DecodePng(std::span<const uint8_t> png, RgbaImage& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) return false;
    // Checked from the header, before the pixel buffer is sized, so a huge claimed size allocates
    // nothing here.
    if (image.width == 0 || image.height == 0 || image.width > kMaxFrameSide || image.height > kMaxFrameSide) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int32_t>(image.width);
    out.height = static_cast<int32_t>(image.height);
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 tells libpng that rows are packed without padding, as RgbaImage requires.
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        out = {};
        return false;
    }
    return true;
}

void UnpremultiplyAlpha(RgbaImage& image) {
    const UnpremultiplyTable& table = Table();
    uint8_t* pixel = image.pixels.data();
    const size_t count = image.pixels.size() / kChannels;
    for (size_t i = 0; i < count; ++i, pixel += kChannels) {
        const uint8_t alpha = pixel[kAlphaChannel];
        // Opaque pixels are already straight, and skipping them saves work on ordinary pages.
        if (alpha == kOpaque) continue;
        if (alpha == 0) {
            pixel[0] = pixel[1] = pixel[2] = 0;
            continue;
        }
        const std::array<uint8_t, 256>& row = table.straight[alpha];
        pixel[0] = row[pixel[0]];
        pixel[1] = row[pixel[1]];
        pixel[2] = row[pixel[2]];
    }
}

}  // namespace zarn::webrt::frames
