#pragma once

#include <cstdint>
#include <span>

#include "renderer/vulkan/api/vulkan.h"

// The decisions of the ray-traced start-up that follow from what the loader and the device report: the API
// version to ask for, the capability gate of the ray-tracing mode, the raster sample count and the scene formats.

/// The ray-tracing modes of rtx_rt_mode.
enum rtx_rt_mode : int {
    kRtModeDisabled = 0,
    kRtModeRayQuery = 1,
    kRtModePipeline = 2,
};
/// "disabled", "ray_query", "ray_tracing_pipeline", or "unknown".
const char* rtx_rt_mode_name(int mode);
/// The setting's value as the gate reads it: anything outside the modes is disabled.
int rtx_requested_rt_mode(int setting);

/// The minor version of Vulkan 1.x to ask for, from the loader's version (1.0 when the loader tells none).
uint32_t rtx_requested_api_minor(uint32_t loader_version);

/// The shader-group handles can be laid out in a binding table.
bool rtx_shader_group_layout_valid(uint32_t handle_size, uint32_t handle_alignment, uint32_t base_alignment,
                                   uint32_t max_stride);

/// The optimal-tiling features that decide whether the traced output can be composed into the scene.
struct rtx_output_formats {
    VkFormatFeatureFlags half_float;
    VkFormatFeatureFlags scene;
    /// The scene is stored as half floats itself.
    bool scene_is_half_float;
    bool dynamic_resolution;
};
/// A plain copy when the scene format is the output's and its size is fixed, else a scaled blit.
bool rtx_output_composition_supported(const rtx_output_formats& formats);

/// What the device offers that a ray-tracing mode needs, usable (advertised and switched on) or merely present.
struct rtx_device_capabilities {
    bool features2_query;
    bool acceleration_structure;
    bool descriptor_indexing;
    bool deferred_host_operations;
    bool buffer_device_address;
    bool ray_query;
    bool ray_tracing_pipeline;
    bool spirv_1_4;
    bool shader_float_controls;
    /// Both the instance asked for and the device offers Vulkan 1.2.
    bool core_1_2;
    VkPhysicalDeviceLimits limits;
    bool pipeline_properties_read;
    uint32_t max_ray_recursion_depth;
    bool shader_group_layout_valid;
    bool structure_properties_read;
    uint32_t max_per_stage_acceleration_structures;
    uint32_t max_set_acceleration_structures;
    bool output_composition;
};

/// Room for the gate's list of missing items, terminator included.
constexpr int kGateListSize = 257;
/// Writes the items a mode lacks, joined by ", ", into `missing` (empty when the mode can run). True when none.
bool rtx_capability_gate(const rtx_device_capabilities& device, int mode, std::span<char, kGateListSize> missing);

/// The raster sample count: the power of two at or above the request (at least 2), halved until supported.
struct rtx_sample_choice {
    int count;
    /// Multisampling stays on only with a count above 1.
    bool msaa;
};
rtx_sample_choice rtx_choose_sample_count(int requested, VkSampleCountFlags supported);

/// The features a half-float scene colour needs.
constexpr VkFormatFeatureFlags kHalfFloatSceneFeatures =
    VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT | VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT |
    VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT | VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT |
    VK_FORMAT_FEATURE_BLIT_DST_BIT | VK_FORMAT_FEATURE_TRANSFER_SRC_BIT | VK_FORMAT_FEATURE_TRANSFER_DST_BIT;

/// What decides the scene colour format.
struct rtx_scene_format_inputs {
    bool fbo;
    int hdr;
    /// r_hdrPrecision, when the setting exists.
    bool has_precision;
    int precision;
    VkFormat base;
    VkFormatFeatureFlags half_float_features;
};
struct rtx_scene_formats {
    VkFormat color;
    VkFormat bloom;
    /// High dynamic range was asked for but the half-float format cannot hold the scene.
    bool half_float_refused;
};
rtx_scene_formats rtx_choose_scene_formats(const rtx_scene_format_inputs& inputs);
