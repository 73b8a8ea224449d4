#pragma once

#include <cstdint>
#include <span>

#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/device/device_state.h"

// Everything between the device and the screen: the presentation format, HDR metadata, the swapchain and its
// images, the frames' synchronisation objects, presentation and the rebuild when the surface changes.

/// 1 when formats were chosen, 0 when the device offers none.
int vk_choose_surface_format(VkPhysicalDevice physical_device, VkSurfaceKHR surface);
void create_swapchain(VkPhysicalDevice physical_device, VkDevice device, VkSurfaceKHR surface, VkFormat format,
                      VkColorSpaceKHR color_space, VkSwapchainKHR* swapchain, bool report);
void vk_destroy_swapchain();
void vk_apply_hdr_metadata();
void vk_create_sync_primitives();
void vk_destroy_sync_primitives();
/// A transient pool of the graphics family; `name` may be null.
/// A transient pool of the graphics family, with the `flags` besides.
VkCommandPool vk_create_command_pool(const char* name, VkCommandPoolCreateFlags flags = 0);
VkSampleCountFlagBits vk_choose_sample_count(int requested, VkSampleCountFlags supported);
void vk_present_frame();
/// Rebuilds everything that depends on the surface. Returns false when the surface has no size yet: the frame
/// then goes on without an image and the rebuild is tried again at the next frame.
bool vk_restart_swapchain(const char* caller, VkResult result);
/// Rebuilds the swapchain as the next frame begins, for this reason; `detail` says why it waits.
void vk_defer_swapchain_restart(const char* caller, VkResult reason, const char* detail);
void vk_wait_queue_idle();
void vk_wait_device_idle();

const char* vk_present_mode_name(VkPresentModeKHR mode);
const char* vk_color_space_name(VkColorSpaceKHR space);

// The choices, from what the surface reports.

/// The two swapchain formats that r_presentBits accepts.
void vk_present_format_pair(int present_bits, VkFormat* first, VkFormat* second);
/// The first surface format of either kind in the given colour space.
bool vk_find_surface_format(const VkSurfaceFormatKHR* formats, uint32_t count, VkFormat format_a, VkFormat format_b,
                            VkColorSpaceKHR color_space, VkSurfaceFormatKHR* out);

/// The format of off-screen images and that of the swapchain.
struct vk_format_choice {
    vk_surface_format base;
    vk_surface_format present;
};
/// `candidates` are the two formats that r_presentBits (or plain SDR) accepts.
vk_format_choice vk_choose_formats(std::span<const VkSurfaceFormatKHR> formats, const VkFormat (&candidates)[2]);

/// The HDR10 surface format, when the surface offers one.
bool vk_find_hdr10_format(std::span<const VkSurfaceFormatKHR> formats, vk_surface_format* found);

/// The presentation mode for r_swapInterval among those the surface offers.
VkPresentModeKHR vk_choose_present_mode(int swap_interval, std::span<const VkPresentModeKHR> modes);
/// How many images to ask for.
uint32_t vk_choose_image_count(const VkSurfaceCapabilitiesKHR& capabilities, VkPresentModeKHR mode);
/// The extent to ask for: the surface's own, else the window's, within the surface's limits. A side may be 0.
VkExtent2D vk_choose_extent(const VkSurfaceCapabilitiesKHR& capabilities, VkExtent2D window);
/// The first composite alpha of the preference list that the surface supports.
VkCompositeAlphaFlagBitsKHR vk_choose_composite_alpha(VkCompositeAlphaFlagsKHR supported);

/// The HDR10 metadata's light levels for the settings and the display.
struct vk_hdr_levels {
    float max_luminance;
    float max_content_light_level;
    float max_frame_average_light_level;
};
vk_hdr_levels vk_hdr_metadata_levels(float max_luminance_setting, float max_cll_setting, float max_fall_setting,
                                     float display_peak);
