#pragma once

#include <cstdint>

#include "renderer/rtx/spine/capability_rules.h"
#include "renderer/vulkan/api/vulkan.h"

// The ray-traced builds of instance and device creation: the instance asks for the newest Vulkan the loader
// offers, up to 1.2, and the device is made for the ray-tracing mode that the capability gate lets through.

/// What the device offers, as the capability report shows it.
struct rtx_capability_flags {
    bool swapchain;
    bool descriptor_indexing;
    bool buffer_device_address;
    bool timeline_semaphore;
    bool vulkan_memory_model;
    bool deferred_host_operations;
    bool acceleration_structure;
    bool ray_query;
    bool ray_tracing_pipeline;
    bool get_memory_requirements2;
};

/// The second queue of the graphics family, for ray-tracing work that may overlap the frame.
struct rtx_async_queue {
    VkQueue queue;
    bool active;
};

/// The module's device state beside `vk`. The requested API version outlives a device-only shutdown.
struct rtx_device_state {
    /// Vulkan 1.x, chosen when the instance was made.
    uint32_t requested_api_minor;
    int requested_mode;
    /// The requested mode when the gate passed, else disabled.
    int active_mode;
    rtx_capability_flags caps;
    uint32_t queue_count;
    rtx_async_queue async;
    /// Shaders can sample the depth format: the global fog, depth fade and liquids read the scene depth.
    bool depth_sampleable;
};
extern rtx_device_state rtx_device;

/// An integer setting by name; 0 while it does not exist.
int rtx_setting(const char* name);

/// Creates vk_instance. Fatal on failure.
void rtx_create_instance();
/// 1 when the logical device was created on the physical device, 0 when it is unsuitable.
int rtx_try_device(VkPhysicalDevice physical_device, int index);
/// Takes the second queue of the graphics family when rtx_rt_async_overlap asks for it and the device has it.
void rtx_take_async_queue();
/// Forgets the requested API version, at a full shutdown.
void rtx_forget_instance_version();
