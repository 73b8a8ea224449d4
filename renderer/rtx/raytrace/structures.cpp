/*
 * Creates and destroys acceleration structures together with their storage, and grows the buffers
 * that builds use. A buffer that is still large enough is kept; otherwise the code waits for the
 * GPU before destroying it and making a larger one. The scratch buffer is shared state: it has to
 * be ensured for a build's size before its aligned address is asked for.
 */
#include "renderer/rtx/raytrace/structures.h"

#include "renderer/common/engine/services.h"
#include "renderer/rtx/raytrace/binding_table_rules.h"
#include "renderer/rtx/raytrace/dispatch_state.h"
#include "renderer/rtx/raytrace/structure_rules.h"
#include "renderer/rtx/raytrace/uploads.h"
#include "renderer/rtx/spine/entry_points.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"

vk_rt_buffer vk_rt_scratch;

namespace {

constexpr VkBufferUsageFlags kStorageUsage =
    VK_BUFFER_USAGE_ACCELERATION_STRUCTURE_STORAGE_BIT_KHR | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT;
constexpr VkBufferUsageFlags kScratchUsage =
    VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT;

/// The device's alignment, which the first dispatch reads.
uint64_t ScratchAlignment() { return rtx_scratch_alignment(vk_rt_dispatch_state.scratch_alignment); }

}  // namespace

bool vk_rt_alloc_accel_struct(VkAccelerationStructureTypeKHR type, VkDeviceSize size, const char* name, vk_rt_as* out) {
    *out = {};
    // Assembled in a local record, so `out` stays cleared until both the storage and the structure
    // exist.
    vk_rt_as made{};
    if (!vk_rt_create_buffer(size, kStorageUsage, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, true, name, &made.storage))
        return false;
    VkAccelerationStructureCreateInfoKHR desc = {VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_CREATE_INFO_KHR};
    desc.buffer = made.storage.buffer;
    desc.size = size;
    desc.type = type;
    const VkResult result = vkCreateAccelerationStructureKHR(vk.device, &desc, nullptr, &made.handle);
    if (result != VK_SUCCESS) {
        services.Print(kPrintError, "RTX RT: failed to create AS '%s': %s\n", name && *name ? name : "unnamed",
                       vk_result_name(result));
        // The storage already exists at this point and would leak if only the structure's failure
        // were returned.
        vk_rt_destroy_buffer(&made.storage);
        return false;
    }
    vk_name(VK_OBJECT_TYPE_ACCELERATION_STRUCTURE_KHR, made.handle, name);
    // The address and the built flag stay zero, since this only allocates.
    made.size = size;
    *out = made;
    return true;
}

void vk_rt_destroy_as(vk_rt_as* as) {
    // The structure goes before the storage it lives in.
    if (as->handle) vkDestroyAccelerationStructureKHR(vk.device, as->handle, nullptr);
    vk_rt_destroy_buffer(&as->storage);
    *as = {};
}

bool vk_rt_ensure_buffer(vk_rt_buffer* buffer, VkDeviceSize size, VkBufferUsageFlags usage,
                         VkMemoryPropertyFlags properties, bool needs_address, const char* name) {
    // Usage and memory properties are not compared, so a buffer must be ensured with the same ones
    // each time.
    const bool usable =
        buffer->buffer && buffer->memory && buffer->size >= size && (!needs_address || buffer->device_address);
    if (usable) return true;
    const VkDeviceSize old_size = buffer->buffer ? buffer->size : 0;
    if (buffer->buffer || buffer->memory) {
        // Earlier submissions may still use the old buffer; if the wait fails, it is left in
        // place.
        if (!vk_rt_wait_gpu(name)) return false;
        vk_rt_destroy_buffer(buffer);
    }
    return vk_rt_create_buffer(rtx_grown_buffer_size(size, old_size), usage, properties, needs_address, name, buffer);
}

bool vk_rt_ensure_scratch(VkDeviceSize size) {
    const uint64_t alignment = ScratchAlignment();
    uint64_t request = 0, with_slack = 0;
    if (!vk_rt_align_up64(size, alignment, &request) || request > UINT64_MAX - alignment) return false;
    // One extra alignment covers the worst rounding loss. At an alignment of 256, a size of 1000
    // becomes a request of 1024 and an allocation of 1280; an address 16 bytes past a boundary
    // loses 240 and still leaves 1040.
    with_slack = request + alignment;
    if (vk_rt_scratch.buffer &&
        rtx_scratch_holds(vk_rt_scratch.device_address, vk_rt_scratch.allocation_size, alignment, request))
        return true;
    if (vk_rt_scratch.buffer) {
        if (!vk_rt_wait_gpu("scratch buffer resize")) return false;
        vk_rt_destroy_buffer(&vk_rt_scratch);
    }
    // Made at the size asked for plus the slack, without the doubling that the other buffers get.
    return vk_rt_create_buffer(with_slack, kScratchUsage, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, true, "rt scratch",
                               &vk_rt_scratch);
}

// Growing the scratch replaces the buffer, so an address obtained earlier must not be kept across
// an ensure call.
bool vk_rt_scratch_address(VkDeviceAddress* out) {
    return rtx_scratch_aligned_address(vk_rt_scratch.device_address, vk_rt_scratch.size, ScratchAlignment(), out);
}
