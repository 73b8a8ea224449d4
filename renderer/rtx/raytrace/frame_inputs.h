#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "renderer/rtx/scene/lights.h"
#include "renderer/vulkan/api/vulkan.h"

// What one traced frame binds besides the structures: the three storage images the trace writes (its colour and
// the two history images), the frame's light buffer, and the descriptor set that names them all.

/// The traced colour, then the two history images.
constexpr int kRtOutputImageCount = 3;
constexpr int kRtTracedColorImage = 0;
constexpr VkFormat kRtOutputFormat = VK_FORMAT_R16G16B16A16_SFLOAT;

struct vk_rt_output_images {
    std::array<VkImage, kRtOutputImageCount> image;
    std::array<VkImageView, kRtOutputImageCount> view;
    std::array<VkDeviceMemory, kRtOutputImageCount> memory;
    /// 0 while there are none.
    uint32_t width, height;
};
extern vk_rt_output_images vk_rt_output;

/// The three images at the size the dynamic resolution gives the video size; kept when that did not change.
/// Making them anew resets the temporal history.
bool vk_rt_ensure_output_image();
void vk_rt_destroy_output_images();

struct DynamicLight;

/// What the frame's lights are gathered from.
struct vk_rt_light_frame {
    Vec3 view_origin;
    std::span<const DynamicLight> scene_lights;
    /// The scene's selected surface-light proxies, best first.
    std::span<const vk_rt_proxy_light> proxies;
    /// The budget controller's scale, held between its bounds.
    float budget_scale;
};

/// Builds the lights of frame slot `frame_index` and uploads them into that slot's buffer.
bool vk_rt_build_light_buffer(uint32_t frame_index, const vk_rt_light_frame& frame);

/// Writes every binding of the set of frame slot `frame_index`, building its light buffer first; false, writing
/// nothing, while one of the bound objects is missing.
bool vk_rt_update_descriptors(uint32_t frame_index, const vk_rt_light_frame& frame);
