#pragma once

#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"

// How the frame is drawn and scaled, decided at start-up.

/// The render size drawn into a window of another size.
struct vk_scaled_output {
    bool active;
    /// Side bars, in window pixels.
    int x_offset;
    int y_offset;
    bool linear_filter;
};

/// The piece of `vk` that holds the sizes and the off-screen choices.
struct vk_size_record {
    /// r_fbo at start-up: the scene is drawn off-screen and copied to the swapchain by the gamma pass.
    bool fbo;
    /// Raster multisampling is on.
    bool msaa;
    /// Captures may run while the window is minimized: every vendor but one allows it.
    bool capture_while_minimized;
    vk_scaled_output scaled_output;
    /// Of the pass being recorded.
    uint32_t render_width;
    uint32_t render_height;
    float render_scale_x;
    float render_scale_y;
    uint32_t screenmap_width;
    uint32_t screenmap_height;
    VkSampleCountFlagBits screenmap_samples;
    uint32_t liquid_width;
    uint32_t liquid_height;
};

/// The chosen raster sample count, 1 when off, and the counts that colour and depth attachments both support.
extern VkSampleCountFlagBits vk_raster_samples;
extern VkSampleCountFlags vk_supported_samples;
