#pragma once

#include "renderer/vulkan/core/sizes.h"
#include "renderer/vulkan/core/statistics.h"
#include "renderer/vulkan/device/device_state.h"
#include "renderer/vulkan/device/swapchain_state.h"
#include "renderer/vulkan/frame/frame_record.h"
#include "renderer/vulkan/pipelines/pipeline_cache.h"
#include "renderer/vulkan/pipelines/pipeline_def.h"
#include "renderer/vulkan/pipelines/shader_modules.h"
#include "renderer/vulkan/pipelines/standard_pipelines.h"
#include "renderer/vulkan/post/post_pipelines.h"
#include "renderer/vulkan/resources/buffers.h"
#include "renderer/vulkan/resources/descriptors.h"
#include "renderer/vulkan/resources/memory.h"
#include "renderer/vulkan/resources/read_back.h"
#include "renderer/vulkan/resources/render_passes.h"
#include "renderer/vulkan/resources/render_targets.h"
#include "renderer/vulkan/resources/textures.h"

// The module's Vulkan state. Each piece belongs to the folder that declares it; `vk` only puts them together, so
// that every part of the back end reads one record. It is zero-filled by a device shutdown and at every full
// start; what must outlive the device (the instance, the surface) lives outside it (device/instance.h).

struct vk_state : vk_device_record,
                  vk_swapchain_record,
                  vk_memory_record,
                  vk_render_pass_record,
                  vk_descriptor_record,
                  vk_render_target_record,
                  vk_read_back_record,
                  vk_frame_record,
                  vk_buffer_record,
                  vk_statistics_record,
                  vk_pipeline_record,
                  vk_pipeline_cache_record,
                  vk_standard_pipeline_record,
                  vk_post_pipeline_record,
                  vk_shader_module_record,
                  vk_texture_record,
                  vk_size_record {
    /// Set last by vk_initialize: the device and all of its objects exist.
    bool active;
};

extern vk_state vk;
