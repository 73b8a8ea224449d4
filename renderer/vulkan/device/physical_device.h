#pragma once

#include <span>
#include <vector>

#include "renderer/vulkan/api/vulkan.h"

// Choosing the GPU and making the logical device on it.

/// r_device's two searches.
constexpr int kFirstDiscreteDevice = -1;
constexpr int kFirstIntegratedDevice = -2;

/// The device that the search starts at: r_device, or the first of the kind it names; 0 when out of range.
int vk_first_device_to_try(int requested, std::span<const VkPhysicalDeviceType> types);

/// "%s %s, 0x%04x": the type's name, the device's name and its identifier, in one static buffer.
const char* vk_device_type_name(const VkPhysicalDeviceProperties& properties);

/// 1 when the logical device was created on it, 0 when the device is unsuitable.
int vk_try_device(VkPhysicalDevice physical_device, int index);

/// Lists the devices and tries them from the one r_device names, in turn; fatal when none is suitable.
void vk_select_physical_device();

/// The device extensions that vk_try_device looks for.
struct vk_device_extensions {
    bool swapchain;
    bool portability_subset;
    bool dedicated_allocation;
    bool get_memory_requirements2;
    bool debug_marker;
    bool hdr_metadata;
    bool synchronization2;
    bool dynamic_rendering;
    bool create_renderpass2;
    bool depth_stencil_resolve;
    /// What render-pass-2 needs on a 1.0 device.
    bool multiview;
    bool maintenance2;
};
vk_device_extensions vk_note_device_extensions(std::span<const VkExtensionProperties> reported);

/// Render-pass-2 and its prerequisites are all advertised: the depth resolve and dynamic rendering rest on it.
bool vk_render_pass2_available(const vk_device_extensions& found);
/// Dynamic rendering and its prerequisites are advertised.
bool vk_dynamic_rendering_available(const vk_device_extensions& found);

/// Which of them are usable after the feature and property queries.
struct vk_device_extension_use {
    bool sync2;
    bool dynamic_rendering;
    bool depth_resolve;
    bool dedicated_allocation;
};
/// Room for every extension the device may be asked for.
constexpr int kMaxDeviceExtensions = 16;
/// The extensions to enable, in their order, with the prerequisites of those that need them. Returns the count.
int vk_enabled_device_extensions(const vk_device_extensions& found, const vk_device_extension_use& use,
                                 std::span<const char*, kMaxDeviceExtensions> names);

/// The depth resolve mode of the supported modes, or 0 when neither MAX nor SAMPLE_ZERO is among them.
VkResolveModeFlagBits vk_choose_depth_resolve_mode(VkResolveModeFlags supported);

// The steps of vk_try_device that a module with another device gate shares.

/// The device's extensions; fatal when they cannot be read.
std::vector<VkExtensionProperties> vk_device_extension_list(VkPhysicalDevice physical_device);
/// The extensions text of GlConfig takes each name that still fits, a blank between them.
void vk_append_extension_names(std::span<const VkExtensionProperties> extensions);
/// The first family that draws and presents to the window's surface, with its queue count when asked for.
bool vk_choose_queue_family(VkPhysicalDevice physical_device, uint32_t* queue_count);
/// The base features to enable; false when the device lacks one that is required.
bool vk_choose_base_features(VkPhysicalDevice physical_device, VkPhysicalDeviceFeatures& enabled);
