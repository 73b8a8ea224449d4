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
/// The loader's extensions and what is enabled of them. The chosen names point into `reported`, so the two travel
/// together: it moves, and is never copied.
struct vk_enabled_instance_extensions {
    std::vector<VkExtensionProperties> reported;
    vk_instance_extension_choice choice;

    vk_enabled_instance_extensions() = default;
    vk_enabled_instance_extensions(vk_enabled_instance_extensions&&) = default;
    vk_enabled_instance_extensions(const vk_enabled_instance_extensions&) = delete;
    vk_enabled_instance_extensions& operator=(const vk_enabled_instance_extensions&) = delete;
};
/// Chooses what to enable of the loader's extensions, reports it and keeps what was found in `vk_instance_flags`.
vk_enabled_instance_extensions vk_enable_instance_extensions();
/// Creates `vk_instance` with the enabled extensions, asking for `api_version`. Fatal on failure.
void vk_create_instance_for(const vk_enabled_instance_extensions& extensions, uint32_t api_version);
/// Enables the loader's extensions and creates `vk_instance` for Vulkan 1.0. Fatal on failure.
void vk_create_instance();

/// Looks up the entry points, creates or reuses the instance and the surface, selects the physical device, creates
/// the logical device and looks up its entry points. Fatal on failure.
void vk_init_device();

/// Destroys the surface and the instance, when they exist.
void vk_destroy_instance();
/// Makes the window's surface again after the old one was lost; nothing may be left on the old one.
void vk_replace_lost_surface();
