#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "renderer/vulkan/api/vulkan.h"

// The instance and the surface outlive the device: a restart that keeps the window keeps them.

extern VkInstance vk_instance;
extern VkSurfaceKHR vk_surface;

/// Instance extensions that the device code asks about; copied into `vk` each time the device is made.
struct vk_instance_extensions {
    bool debug_utils;
    bool swapchain_colorspace;
    /// The feature and property queries of a 1.0 instance.
    bool properties2;
};
extern vk_instance_extensions vk_instance_flags;

/// What vk_create_instance enables of what the loader reports, in the loader's order, without duplicates.
struct vk_instance_extension_choice {
    std::vector<const char*> names;
    VkInstanceCreateFlags flags;
    vk_instance_extensions found;
};
vk_instance_extension_choice vk_choose_instance_extensions(std::span<const VkExtensionProperties> reported);

/// The instance extensions the loader reports; fatal when they cannot be read.
std::vector<VkExtensionProperties> vk_loader_extension_list();
/// Enumerates the loader's extensions and creates `vk_instance`. Fatal on failure.
void vk_create_instance();

/// Looks up the entry points, creates or reuses the instance and the surface, selects the physical device, creates
/// the logical device and looks up its entry points. Fatal on failure.
void vk_init_device();

/// Destroys the surface and the instance, when they exist.
void vk_destroy_instance();
/// Makes the window's surface again after the old one was lost; nothing may be left on the old one.
void vk_replace_lost_surface();
