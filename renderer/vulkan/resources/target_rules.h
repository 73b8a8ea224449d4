#pragma once

#include <array>
#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/resources/render_targets.h"

// The choices about render targets that depend on nothing but their arguments.

/// The depth formats to try, in order.
struct vk_depth_candidates {
    std::array<VkFormat, 2> formats;
};
vk_depth_candidates vk_depth_format_candidates(bool stencil, int depth_bits);

/// The scene colour's format. `base` is the surface's SDR format.
VkFormat vk_choose_color_format(VkFormat base, bool off_screen, bool native_hdr, int hdr_precision, int hdr);

/// The three images of the menu soft focus; none for a video size below 4 on either side.
struct vk_menu_blur_plan {
    bool valid;
    std::array<uint32_t, kMenuBlurLevels> width;
    std::array<uint32_t, kMenuBlurLevels> height;
};
vk_menu_blur_plan vk_plan_menu_blur(uint32_t video_width, uint32_t video_height);

/// A side halved so many times, never below 1.
constexpr uint32_t vk_shrunk_side(uint32_t side, int times) {
    const uint32_t shrunk = side >> times;
    return shrunk ? shrunk : 1;
}

constexpr VkDeviceSize vk_align_up(VkDeviceSize offset, VkDeviceSize alignment) {
    return alignment ? (offset + alignment - 1) / alignment * alignment : offset;
}
