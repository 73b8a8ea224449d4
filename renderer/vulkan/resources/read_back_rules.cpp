/*
 * Turns read-back pixels of several formats into packed RGB and flips the rows, so that the top
 * row of the image ends up last. It touches no renderer state; `vk_rect_within` is the bounds
 * check for a rectangle that is about to be copied.
 */
#include "renderer/vulkan/resources/read_back_rules.h"

#include <cstring>
#include <utility>

#include "renderer/vulkan/api/formats.h"
#include "renderer/vulkan/resources/read_back.h"
#include "renderer/vulkan/resources/textures.h"

namespace {

constexpr uint32_t kRgbBytes = 3;
constexpr uint32_t kNibbleScale = 16;
constexpr uint32_t kNibble = 0xF;

/// One pixel of the source as R, G, B, before any swap.
void ConvertPixel(const uint8_t* pixel, VkFormat format, uint8_t* out) {
    switch (format) {
        case VK_FORMAT_B4G4R4A4_UNORM_PACK16: {
            // Low byte first: bytes 0x34, 0x12 make v = 0x1234, which gives 16, 32 and 48; the
            // lowest nibble is dropped.
            const uint32_t v = uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8;
            out[0] = uint8_t((v >> 12) * kNibbleScale);
            out[1] = uint8_t(((v >> 8) & kNibble) * kNibbleScale);
            out[2] = uint8_t(((v >> 4) & kNibble) * kNibbleScale);
            return;
        }
        case VK_FORMAT_R16G16B16A16_UNORM:
            // The high byte of each little-endian channel.
            out[0] = pixel[1];
            out[1] = pixel[3];
            out[2] = pixel[5];
            return;
        // Takes the first three bytes as they are, so the format must have 8-bit channels and at
        // least three of them.
        default: std::memcpy(out, pixel, kRgbBytes);
    }
}

}  // namespace

void vk_convert_read_back(const uint8_t* source, VkDeviceSize row_pitch, uint32_t width, uint32_t height,
                          VkFormat format, uint8_t* out) {
    const uint32_t pixelBytes = vk_format_pixel_size(format);
    const bool bgr = vk_format_is_bgr(format);
    for (uint32_t r = 0; r < height; ++r) {
        const uint8_t* row = source + r * row_pitch;
        // With height 3, source row 0 goes to output row 2.
        uint8_t* outRow = out + size_t(height - 1 - r) * width * kRgbBytes;
        for (uint32_t i = 0; i < width; ++i) {
            uint8_t* pixel = outRow + size_t(i) * kRgbBytes;
            ConvertPixel(row + size_t(i) * pixelBytes, format, pixel);
            if (bgr) std::swap(pixel[0], pixel[2]);
        }
    }
}

bool vk_rect_within(uint32_t x, uint32_t y, uint32_t width, uint32_t height, uint32_t source_width,
                    uint32_t source_height) {
    // Testing x and y first keeps the subtractions below from wrapping; adding x and width instead
    // could overflow.
    if (!width || !height || x > source_width || y > source_height) return false;
    return width <= source_width - x && height <= source_height - y;
}
