#pragma once

#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"

// The arithmetic of the geometry buffers, which depends on nothing but its arguments.

/// The smallest power of two, from 1, that is at least the size.
VkDeviceSize vk_power_of_two_at_least(VkDeviceSize size);

constexpr VkDeviceSize vk_align_buffer(VkDeviceSize size, VkDeviceSize alignment) {
    return alignment ? (size + alignment - 1) / alignment * alignment : size;
}

/// Where indexes appended at `offset` end, and whether they fit; when not, the size to grow to. Index runs lie within
/// the first 4 GiB, where a 32-bit offset reaches them.
struct vk_append_place {
    bool fits;
    VkDeviceSize end;
    VkDeviceSize growth;
};
vk_append_place vk_plan_append(VkDeviceSize offset, uint32_t count, VkDeviceSize buffer_size);
