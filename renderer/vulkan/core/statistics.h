#pragma once

#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"

/// The counters that vkinfo prints. Each is kept by the code that does the work.
struct vk_statistics {
    /// The most geometry a frame used.
    VkDeviceSize max_vertex_usage;
    uint32_t max_push_size;
    /// Push-constant bytes of the frame being recorded.
    uint32_t push_size;
    uint32_t descriptor_writes;
    uint32_t descriptor_bind_calls;
    uint32_t descriptor_sets_bound;
    uint32_t material_cache_hits;
    uint32_t material_cache_misses;
    /// The frames' and the upload contexts' command pools, each reset whole.
    struct {
        uint32_t frame;
        uint32_t upload;
    } command_pool_resets;
    uint32_t sync2_barriers;
    uint32_t legacy_barriers;
    /// Transient and lazily allocated bytes of the render targets' chunks.
    VkDeviceSize attachment_transient_bytes;
    VkDeviceSize attachment_lazy_bytes;
};

/// The piece of `vk` that holds them.
struct vk_statistics_record {
    vk_statistics stats;
};
