/*
 * Picks depth formats, the scene colour format and the menu blur sizes from plain arguments,
 * holding no state, so that each choice can be made before any image exists.
 */
#include "renderer/vulkan/resources/target_rules.h"

namespace {

constexpr int kShallowDepthBits = 16;
constexpr int kPrecisionQuarter = -1;
constexpr int kPrecisionBase = 8;
constexpr int kPrecisionHalf = 16;
constexpr uint32_t kSmallestMenuVideoSide = 4;

constexpr VkFormat kWideColor = VK_FORMAT_R16G16B16A16_UNORM;
constexpr VkFormat kNarrowColor = VK_FORMAT_B4G4R4A4_UNORM_PACK16;

}  // namespace

// Any depth other than 16 bits counts as deep. Vulkan guarantees attachment support for at least
// one of each 24-bit and 32-bit float pair, so the second entry catches devices without the first.
vk_depth_candidates vk_depth_format_candidates(bool stencil, int depth_bits) {
    const bool shallow = depth_bits == kShallowDepthBits;
    if (stencil) {
        return {{shallow ? VK_FORMAT_D16_UNORM_S8_UINT : VK_FORMAT_D24_UNORM_S8_UINT, VK_FORMAT_D32_SFLOAT_S8_UINT}};
    }
    return {{shallow ? VK_FORMAT_D16_UNORM : VK_FORMAT_X8_D24_UNORM_PACK32, VK_FORMAT_D32_SFLOAT}};
}

VkFormat vk_choose_color_format(VkFormat base, bool off_screen, bool native_hdr, int hdr_precision, int hdr) {
    if (!off_screen) return base;
    if (native_hdr) return kWideColor;
    switch (hdr_precision) {
        case kPrecisionQuarter: return kNarrowColor;
        case kPrecisionBase: return base;
        case kPrecisionHalf: return kWideColor;
        default: break;
    }
    // Reached only when the precision names no format: hdr -1 gives 4 bits a channel, 0 the base
    // format, 1 gives 16 bits.
    if (hdr < 0) return kNarrowColor;
    return hdr ? kWideColor : base;
}

vk_menu_blur_plan vk_plan_menu_blur(uint32_t video_width, uint32_t video_height) {
    // Below 4 a quarter side would be 0, which no Vulkan image may have. 1920x1080 gives 960x540,
    // then 480x270 twice.
    if (video_width < kSmallestMenuVideoSide || video_height < kSmallestMenuVideoSide) return {};
    const uint32_t halfWidth = video_width / 2, halfHeight = video_height / 2;
    const uint32_t quarterWidth = video_width / 4, quarterHeight = video_height / 4;
    return {true, {halfWidth, quarterWidth, quarterWidth}, {halfHeight, quarterHeight, quarterHeight}};
}
