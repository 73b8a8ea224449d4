#pragma once

#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/resources/memory.h"

// The frame's geometry buffers, the storage buffer that shaders write into, and the static world buffer.

/// The static world geometry, device-local; one map's.
struct vk_static_buffer {
    VkBuffer vertex_buffer;
    vk_allocation allocation;
};

/// Host-visible, written by the flare probes.
struct vk_storage_buffer {
    VkBuffer buffer;
    vk_allocation allocation;
    VkDescriptorSet descriptor;
    uint8_t* buffer_ptr;
};

/// 4 MiB and 2 MiB, or 8 MiB and 24 MiB with this much host-visible device memory.
constexpr VkDeviceSize kSmallGeometryBufferSize = 4 * 1024 * 1024;
constexpr VkDeviceSize kLargeGeometryBufferSize = 8 * 1024 * 1024;
constexpr VkDeviceSize kLargeProfileHostVisibleMemory = 128 * 1024 * 1024;
/// Storage-buffer slots, each the device's storage alignment.
constexpr VkDeviceSize kStorageBufferSlots = 256;

/// The piece of `vk` that the buffer code owns.
struct vk_buffer_record {
    /// The uniform block rounded up to the device's uniform alignment.
    uint32_t uniform_item_size;
    uint32_t uniform_alignment;
    /// At least 4.
    uint32_t storage_alignment;
    vk_static_buffer vbo;
    vk_storage_buffer storage;
    /// Of each frame's buffer, as the device requires it.
    VkDeviceSize geometry_buffer_size;
    /// Non-zero while a growth to this size waits for the frame's end.
    VkDeviceSize geometry_buffer_pending_size;
    VkDeviceSize geometry_buffer_initial_size;
    /// Holds both frames' buffers.
    vk_allocation geometry_buffer_allocation;
};

/// What vk_append_indexes returns when they did not fit.
constexpr uint32_t kNoGeometryOffset = UINT32_MAX;

void vk_create_geometry_buffers(VkDeviceSize size);
void vk_release_geometry_buffers();
/// The offset at which the indexes were copied, or kNoGeometryOffset after asking for growth.
uint32_t vk_append_indexes(uint32_t count, const uint32_t* indexes);
void vk_create_storage_buffer(VkDeviceSize size);
void vk_destroy_storage_buffer();
int vk_alloc_vbo(const uint8_t* data, int size);
void vk_destroy_vbo();
/// The smallest power of two at least `size`: the size a geometry buffer grows to.
VkDeviceSize vk_geometry_growth_size(VkDeviceSize size);
