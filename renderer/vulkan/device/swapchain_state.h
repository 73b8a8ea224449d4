#pragma once

#include <array>
#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"

/// Every per-image array has room for this many; a surface that gives more is cut to it.
constexpr uint32_t kMaxSwapchainImages = 8;

template <typename Handle>
using vk_per_swapchain_image = std::array<Handle, kMaxSwapchainImages>;

/// The piece of `vk` that the swapchain code owns.
struct vk_swapchain_record {
    VkSwapchainKHR swapchain;
    uint32_t swapchain_image_count;
    vk_per_swapchain_image<VkImage> swapchain_images;
    vk_per_swapchain_image<VkImageView> swapchain_image_views;
    /// One for each image: the frame's submission signals it, the presentation waits on it.
    vk_per_swapchain_image<VkSemaphore> swapchain_rendering_finished;
    /// Where the images wait between frames: PRESENT_SRC.
    VkImageLayout initial_swapchain_layout;
    /// The swapchain can be cleared by a transfer (r_clear without r_fbo).
    bool clear_by_transfer;
};
