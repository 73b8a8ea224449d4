#pragma once

#include "renderer/rtx/raytrace/rt_buffer.h"

// The ray tracer's acceleration-structure records, the buffers they are built from, and the one build scratch
// buffer that every build shares.

struct vk_rt_as {
    VkAccelerationStructureKHR handle;
    /// The device-local storage it lives in.
    vk_rt_buffer storage;
    VkDeviceAddress device_address;
    VkDeviceSize size;
    bool built, compacted;
};

/// The build scratch buffer, grown as builds ask for more.
extern vk_rt_buffer vk_rt_scratch;

/// Creates a structure of `type` over a new storage buffer of `size` bytes; a failure is reported and leaves `out`
/// cleared.
bool vk_rt_alloc_accel_struct(VkAccelerationStructureTypeKHR type, VkDeviceSize size, const char* name, vk_rt_as* out);
/// Destroys the structure and its storage; safe on a cleared record.
void vk_rt_destroy_as(vk_rt_as* as);

/// Keeps the buffer when it is large enough and has an address where one is needed; otherwise waits for the GPU,
/// and makes a new one of at least twice the old size.
bool vk_rt_ensure_buffer(vk_rt_buffer* buffer, VkDeviceSize size, VkBufferUsageFlags usage,
                         VkMemoryPropertyFlags properties, bool needs_address, const char* name);

/// A scratch buffer that holds `size` bytes from its aligned address on.
bool vk_rt_ensure_scratch(VkDeviceSize size);
/// The scratch buffer's address, raised to the scratch alignment.
bool vk_rt_scratch_address(VkDeviceAddress* out);
