#pragma once

#include <cstdint>
#include <span>
#include <vector>

// The browser's frames arrive as PNG images whose colours are premultiplied by their alpha.
namespace zarn::webrt::frames {

/// Four bytes a pixel, red first, rows from the top, no padding between rows.
struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;
};

constexpr int32_t kBytesPerPixel = 4;
/// Frames larger than this on either side are refused: no view is made that large.
constexpr int32_t kMaxFrameSide = 16384;

/// Decodes a PNG into `out` (reusing its storage). False when the bytes are not a PNG of at most kMaxFrameSide.
bool DecodePng(std::span<const uint8_t> png, RgbaImage& out);

/// Turns premultiplied colours into straight ones, as the engine blends them.
void UnpremultiplyAlpha(RgbaImage& image);

}  // namespace zarn::webrt::frames
