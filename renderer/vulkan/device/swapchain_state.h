#pragma once

#include <array>
#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"

/// The most images asked for.
constexpr uint32_t kMaxSwapchainImages = 8;
/// The most images kept: a driver may make more than it was asked for, and any of them can be acquired.
constexpr uint32_t kSwapchainImageSlots = 2 * kMaxSwapchainImages;

template <typename Handle>
using vk_per_swapchain_image = std::array<Handle, kSwapchainImageSlots>;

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
    /// The surface had no size when the swapchain was to be rebuilt; it is tried again as each frame begins.
    bool swapchain_rebuild_pending;
    /// What the pending rebuild answers: an out-of-date swapchain, or a lost surface.
    VkResult swapchain_rebuild_reason;
};
