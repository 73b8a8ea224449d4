/*
 * Brings up the instance, the window's surface and the device, and destroys the first two at
 * shutdown. vk_init_device clears `vk`, starts an instance and a surface only when no instance is
 * held, then selects a device and loads its entry points. Global entry points have to be loaded
 * before the instance is created, and instance ones before the surface or the device is used. The
 * instance, the surface and the extension flags are globals outside `vk`, so the clearing leaves
 * them alone.
 */
#include "renderer/vulkan/device/instance.h"

#include <vector>

#include "renderer/common/engine/services.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/physical_device.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/module/hooks.h"

VkInstance vk_instance;
VkSurfaceKHR vk_surface;
vk_instance_extensions vk_instance_flags;

std::vector<VkExtensionProperties> vk_loader_extension_list() {
    uint32_t count = 0;
    VK_CHECK(vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr));
    std::vector<VkExtensionProperties> extensions(count);
    VK_CHECK(vkEnumerateInstanceExtensionProperties(nullptr, &count, extensions.data()));
    // The second call may write fewer entries than were counted; `count` then holds the number
    // written.
    extensions.resize(count);
    return extensions;
}

namespace {

void CreateSurface() {
    if (!services.CreateVulkanSurface) R_Fatal("Vulkan interface is not initialized");
    uint64_t surface = 0;
    if (!services.CreateVulkanSurface(vk_instance, &surface)) R_Fatal("Error creating Vulkan surface");
    // The engine gives the surface as a 64-bit integer, and the bit cast compiles only where the
    // handle has that size too.
    vk_surface = __builtin_bit_cast(VkSurfaceKHR, surface);
}

void StartInstance() {
    const vk_backend_hooks& hooks = vk_hooks();
    vk_destroy_instance();
    vk_load_instance_table(hooks.global_entry_points(), nullptr);
    hooks.create_instance();
    vk_load_instance_table(hooks.instance_entry_points(), vk_instance);
    CreateSurface();
}

}  // namespace

vk_enabled_instance_extensions vk_enable_instance_extensions() {
    vk_enabled_instance_extensions enabled;
    enabled.reported = vk_loader_extension_list();
    // The names point into the heap storage of `reported`, which a move hands over without
    // relocating, so they stay valid in the returned record.
    enabled.choice = vk_choose_instance_extensions(enabled.reported);
    for (const char* name : enabled.choice.names) R_DeveloperPrint("instance extension: %s\n", name);
    vk_instance_flags = enabled.choice.found;
    return enabled;
}

void vk_create_instance_for(const vk_enabled_instance_extensions& extensions, uint32_t api_version) {
    const vk_instance_extension_choice& choice = extensions.choice;
    const VkApplicationInfo application = {.sType = VK_STRUCTURE_TYPE_APPLICATION_INFO, .apiVersion = api_version};
    const VkInstanceCreateInfo description = {.sType = VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO,
                                              .flags = choice.flags,
                                              .pApplicationInfo = &application,
                                              .enabledExtensionCount = static_cast<uint32_t>(choice.names.size()),
                                              .ppEnabledExtensionNames = choice.names.data()};
    // Stricter than vk_check: a positive code is fatal here as well.
    const VkResult result = vkCreateInstance(&description, nullptr, &vk_instance);
    if (result != VK_SUCCESS) R_Fatal("Vulkan: instance creation failed with %s", vk_result_name(result));
}

void vk_create_instance() { vk_create_instance_for(vk_enable_instance_extensions(), VK_API_VERSION_1_0); }

void vk_init_device() {
    vk = {};
    vk_forget_render_pass();
    if (!vk_instance) StartInstance();
    // The clearing above wiped these two, so they are copied again from the flags noted when the
    // instance was made.
    vk.debug_utils = vk_instance_flags.debug_utils;
    vk.swapchain_colorspace = vk_instance_flags.swapchain_colorspace;

    vk_select_physical_device();

    const vk_backend_hooks& hooks = vk_hooks();
    vk_load_device_table(hooks.device_entry_points(), vk.device);
    hooks.load_optional_device_functions();
}

void vk_replace_lost_surface() {
    vkDestroySurfaceKHR(vk_instance, vk_surface, nullptr);
    vk_surface = VK_NULL_HANDLE;
    CreateSurface();
}

void vk_destroy_instance() {
    // The surface is a child of the instance and must go first. The pointer tests cover a call
    // made before the entry points were loaded.
    if (vk_surface && vkDestroySurfaceKHR) vkDestroySurfaceKHR(vk_instance, vk_surface, nullptr);
    if (vk_instance && vkDestroyInstance) vkDestroyInstance(vk_instance, nullptr);
    vk_surface = VK_NULL_HANDLE;
    vk_instance = VK_NULL_HANDLE;
    vk_instance_flags.debug_utils = false;
}
