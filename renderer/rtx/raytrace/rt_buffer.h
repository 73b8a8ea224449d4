#pragma once

#include "renderer/vulkan/api/vulkan.h"

// Buffers of the ray tracer: each with its own memory, and with a device address when the shaders or the
// acceleration-structure builds reach it through one.

struct vk_rt_buffer {
    VkBuffer buffer;
    VkDeviceMemory memory;
    /// What was asked for, and what the memory requirement made of it.
    VkDeviceSize size, allocation_size;
    /// 0 unless an address was asked for.
    VkDeviceAddress device_address;
};

/// Creates a buffer of `size` bytes in memory of `properties`; failures are reported at the error level with the
/// name and leave `out` cleared.
bool vk_rt_create_buffer(VkDeviceSize size, VkBufferUsageFlags usage, VkMemoryPropertyFlags properties,
                         bool needs_address, const char* name, vk_rt_buffer* out);
/// Destroys the buffer and frees its memory; safe on a cleared record.
void vk_rt_destroy_buffer(vk_rt_buffer* buffer);
