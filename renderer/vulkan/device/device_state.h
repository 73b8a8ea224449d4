#pragma once

#include <array>
#include <cstdint>

#include "abi/renderer/display.h"
#include "renderer/vulkan/api/vulkan.h"

/// A format with the colour space it is presented in.
struct vk_surface_format {
    VkFormat format;
    VkColorSpaceKHR color_space;
};

/// No queue family was found.
constexpr uint32_t kNoQueueFamily = UINT32_MAX;

/// The device, its queue and the formats chosen for it.
struct vk_device_state {
    VkPhysicalDevice physical_device;
    /// Off-screen colour images: always the SDR choice.
    vk_surface_format base_format;
    /// The swapchain's.
    vk_surface_format present_format;
    uint32_t queue_family_index;
    VkDevice device;
    VkQueue queue;
};

/// What the chosen device can do. Each flag is on only when the device offers it and it was enabled.
struct vk_device_caps {
    bool wide_lines;
    bool sampler_anisotropy;
    /// Vertex and fragment stores and atomics: the flare probe writes through them.
    bool stores_and_atomics;
    bool dedicated_allocation;
    bool debug_markers;
    bool debug_utils;
    bool swapchain_colorspace;
    bool hdr_metadata;
    bool sync2;
    bool dynamic_rendering;
    /// Multisampled depth is resolved inside the scene pass.
    bool depth_resolve;
    bool timestamps;
    /// MAX when the device offers it, else SAMPLE_ZERO.
    VkResolveModeFlagBits depth_resolve_mode;
};

/// The device's limits that the renderer reads.
struct vk_device_limits {
    float max_sampler_anisotropy;
    /// 1 + log2 of the largest texture size.
    float max_lod;
    /// Nanoseconds per timestamp tick.
    float timestamp_period;
    /// Of the chosen queue family; 0 when it writes no timestamps.
    uint32_t timestamp_valid_bits;
    uint32_t max_bound_descriptor_sets;
};

/// Where the frame is presented, and how.
struct vk_output_state {
    /// HDR10 presentation was chosen.
    bool hdr_active;
    /// The engine's description of the display.
    DisplayOutputInfo display_output;
    /// The r_outputBackend that was asked for, 0..5.
    uint32_t output_backend;
    /// What the last pass writes.
    uint32_t output_transfer;
};

/// The output transfers that the last pass can write (vk_output_state::output_transfer).
enum vk_output_transfer : uint32_t {
    kTransferSdrSrgb = 0,
    kTransferWindowsScrgb = 1,
    kTransferHdr10Pq = 2,
    kTransferMacEdr = 3,
    kTransferLinuxExperimentalHdr = 4,
};

/// The driver's text of a known bad driver, shown by gfxinfo; empty for most.
constexpr int kDriverWarningSize = 200;

/// The piece of `vk` that the device and presentation code owns.
struct vk_device_record : vk_device_state, vk_device_caps, vk_device_limits, vk_output_state {
    char driver_warning[kDriverWarningSize];
};
