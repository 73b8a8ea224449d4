/*
 * Creates, fills and releases the buffers that draws read: one geometry buffer per frame in
 * flight, a storage buffer and the static world buffer. The geometry buffers share one allocation
 * that stays mapped, so index runs are plain memory copies at the current frame's append offset. A
 * run that does not fit is refused, and the size it needs is left in
 * vk.geometry_buffer_pending_size. The static buffer lies in device-local memory and gets its data
 * through a staging buffer with one-shot copy commands, on one of two paths picked by a hook.
 */
#include "renderer/vulkan/resources/buffers.h"

#include <algorithm>
#include <cstring>

#include "base/text/format.h"
#include "renderer/common/engine/services.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/resources/buffer_rules.h"

namespace {

// Coherent memory needs no explicit flush: what the CPU writes through the mapping is visible to
// commands submitted afterwards.
constexpr VkMemoryPropertyFlags kHostShared =
    VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;

// The buffer comes back without memory; the caller must bind an allocation before the device may
// use it.
VkBuffer CreateBuffer(VkDeviceSize size, VkBufferUsageFlags usage, VkBuffer* buffer, const char* call) {
    const VkBufferCreateInfo desc = {.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO,
                                     .size = size,
                                     .usage = usage,
                                     .sharingMode = VK_SHARING_MODE_EXCLUSIVE};
    vk_check(vkCreateBuffer(vk.device, &desc, nullptr, buffer), call);
    return *buffer;
}

/// The counters of vkinfo that describe the geometry buffers' use.
void ResetDrawStatistics() {
    vk_statistics& stats = vk.stats;
    stats.max_vertex_usage = 0;
    stats.push_size = stats.max_push_size = 0;
    stats.descriptor_writes = stats.descriptor_bind_calls = stats.descriptor_sets_bound = 0;
    stats.material_cache_hits = stats.material_cache_misses = 0;
    stats.command_pool_resets = {};
    stats.sync2_barriers = stats.legacy_barriers = 0;
}

/// The static world buffer's data in pieces through the shared staging buffer.
void CopyThroughSharedStaging(VkBuffer destination, const uint8_t* data, VkDeviceSize bytes) {
    // The staging buffer is written from its start: uploads gathered in it run first.
    if (const vk_upload_stream* stream = vk_hooks().upload_stream) stream->submit(false);
    // Without a staging buffer the pieces could not move; the start-up uploads make one first.
    if (!vk.staging_buffer.handle) vk_create_staging_buffer(vk.staging_buffer_size);
    // With a 4 MiB staging buffer, 10 MiB go in pieces of 4, 4 and 2 MiB, to destination offsets
    // 0, 4 and 8 MiB.
    for (VkDeviceSize offset = 0; offset < bytes;) {
        const VkDeviceSize piece = std::min(vk.staging_buffer.size, bytes - offset);
        std::memcpy(vk.staging_buffer.mapped, data + offset, size_t(piece));
        const VkCommandBuffer command_buffer = vk_begin_one_shot_commands();
        const VkBufferCopy copy = {0, offset, piece};
        vkCmdCopyBuffer(command_buffer, vk.staging_buffer.handle, destination, 1, &copy);
        // The next pass overwrites the same staging bytes, so the loop relies on this copy being
        // finished when the call returns.
        vk_submit_one_shot_commands(command_buffer, "vk_alloc_vbo");
        offset += piece;
    }
}

/// The static world buffer's data in one copy, through a staging buffer made for it and destroyed after it.
void CopyThroughOwnStaging(VkBuffer destination, const uint8_t* data, VkDeviceSize bytes) {
    VkBuffer staging = VK_NULL_HANDLE;
    CreateBuffer(
        bytes, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
        &staging, "vkCreateBuffer( vk.device, &desc, NULL, &staging_vertex_buffer )");
    VkMemoryRequirements requirements{};
    vkGetBufferMemoryRequirements(vk.device, staging, &requirements);
    vk_allocation memory{};
    vk_allocate_memory(memory, requirements.size, vk_find_memory_type(requirements.memoryTypeBits, kHostShared),
                       vk_memory_category::kStaging, nullptr, nullptr,
                       "vkAllocateMemory( vk.device, &alloc_info, NULL, &staging_buffer_memory )");
    VK_CHECK(vkBindBufferMemory(vk.device, staging, memory.memory, 0));
    void* mapped = nullptr;
    vk_check(vkMapMemory(vk.device, memory.memory, 0, VK_WHOLE_SIZE, 0, &mapped),
             "vkMapMemory( vk.device, staging_buffer_memory, 0, VK_WHOLE_SIZE, 0, &data )");
    // Copies the data's own length, since requirements.size may be rounded up past the end of the
    // source.
    std::memcpy(mapped, data, size_t(bytes));
    vkUnmapMemory(vk.device, memory.memory);

    const VkCommandBuffer command_buffer = vk_begin_one_shot_commands();
    const VkBufferCopy copy = {0, 0, bytes};
    vkCmdCopyBuffer(command_buffer, staging, destination, 1, &copy);
    vk_submit_one_shot_commands(command_buffer, "vk_alloc_vbo");
    // Vulkan forbids destroying a buffer that pending commands still use, so this too relies on
    // the submit having waited for the copy.
    vkDestroyBuffer(vk.device, staging, nullptr);
    vk_free_allocation(&memory);
}

}  // namespace

void vk_create_geometry_buffers(VkDeviceSize size) {
    constexpr VkBufferUsageFlags kUsage =
        VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT | VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
    const vk_host_buffer_calls& calls = vk_hooks().geometry_buffer_calls;
    VkMemoryRequirements requirements{};
    // The last buffer's requirements stand for all of them, as every buffer is created with the
    // same size, usage and flags.
    for (vk_frame& frame : vk.tess) {
        CreateBuffer(size, kUsage, &frame.vertex_buffer, calls.create);
        vkGetBufferMemoryRequirements(vk.device, frame.vertex_buffer, &requirements);
    }
    // Rounding up makes each multiple of this stride a valid bind offset: a requirement of 1000
    // with alignment 256 gives 1024, so the buffers start at 0, 1024 and so on.
    const VkDeviceSize each = vk_align_buffer(requirements.size, requirements.alignment);
    const uint32_t type = vk_find_memory_type(requirements.memoryTypeBits, kHostShared);
    vk_allocate_memory(vk.geometry_buffer_allocation, kFramesInFlight * each, type, vk_memory_category::kGeometry,
                       "geometry buffer memory", nullptr, calls.allocate);
    void* data = nullptr;
    // A memory object can be mapped only once at a time, so the whole allocation is mapped here
    // and each frame gets a pointer into it.
    vk_check(vkMapMemory(vk.device, vk.geometry_buffer_allocation.memory, 0, VK_WHOLE_SIZE, 0, &data), calls.map);
    for (int i = 0; i < kFramesInFlight; ++i) {
        vk_frame& frame = vk.tess[size_t(i)];
        const VkDeviceSize offset = VkDeviceSize(i) * each;
        vk_check(vkBindBufferMemory(vk.device, frame.vertex_buffer, vk.geometry_buffer_allocation.memory, offset),
                 calls.bind);
        frame.geometry_ptr = static_cast<uint8_t*>(data) + offset;
        // The new buffer holds nothing yet: appends start at 0 and no uniform block counts as
        // kept.
        frame.vertex_buffer_offset = 0;
        frame.uniform_block_kept = false;
        vk_name(VK_OBJECT_TYPE_BUFFER, frame.vertex_buffer, B_FormatTemp("geometry buffer %i", i));
    }
    vk.geometry_buffer_size = requirements.size;
    ResetDrawStatistics();
    vk_hooks().note_objects(vk_object_group::kGeometryBuffers, vk_object_event::kCreate, "vk_create_geometry_buffers");
}

// The device must be done with the buffers. The frame pointers are cleared because the mapping
// ends with the shared memory.
void vk_release_geometry_buffers() {
    for (vk_frame& frame : vk.tess) {
        if (frame.vertex_buffer) vkDestroyBuffer(vk.device, frame.vertex_buffer, nullptr);
        frame.vertex_buffer = VK_NULL_HANDLE;
        frame.geometry_ptr = nullptr;
    }
    vk_free_allocation(&vk.geometry_buffer_allocation);
    vk_hooks().note_objects(vk_object_group::kGeometryBuffers, vk_object_event::kDestroy,
                            "vk_release_geometry_buffers");
}

// Returns the byte offset at which the run starts in the current frame's buffer, or
// kNoGeometryOffset when it does not fit; then nothing is written and the append offset stays put.
// From offset 1000, six indexes end at 1024: the call returns 1000 and the next run starts at
// 1024.
uint32_t vk_append_indexes(uint32_t count, const uint32_t* indexes) {
    vk_frame& frame = *vk.cmd;
    const vk_append_place place = vk_plan_append(frame.vertex_buffer_offset, count, vk.geometry_buffer_size);
    if (!place.fits) {
        // Keeps the largest request: refusals that need 8192 and then 4096 leave 8192.
        vk.geometry_buffer_pending_size = std::max(vk.geometry_buffer_pending_size, place.growth);
        return kNoGeometryOffset;
    }
    std::memcpy(frame.geometry_ptr + frame.vertex_buffer_offset, indexes, size_t(count) * sizeof(uint32_t));
    // The narrowing loses nothing, because a run ending past UINT32_MAX has already been refused.
    const auto offset = uint32_t(frame.vertex_buffer_offset);
    frame.vertex_buffer_offset = place.end;
    return offset;
}

// The same rounding as a refused append gets: 3000 gives 4096.
VkDeviceSize vk_geometry_growth_size(VkDeviceSize size) { return vk_power_of_two_at_least(size); }

void vk_create_storage_buffer(VkDeviceSize size) {
    vk_storage_buffer& storage = vk.storage;
    CreateBuffer(size, VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, &storage.buffer,
                 "vkCreateBuffer( vk.device, &desc, NULL, &vk.storage.buffer )");
    VkMemoryRequirements requirements{};
    vkGetBufferMemoryRequirements(vk.device, storage.buffer, &requirements);
    const uint32_t type = vk_find_memory_type(requirements.memoryTypeBits, kHostShared);
    vk_allocate_memory(storage.allocation, requirements.size, type, vk_memory_category::kStorage,
                       "storage buffer memory", nullptr);
    vk_check(
        vkMapMemory(vk.device, storage.allocation.memory, 0, VK_WHOLE_SIZE, 0,
                    reinterpret_cast<void**>(&storage.buffer_ptr)),
        "vkMapMemory( vk.device, vk.storage.allocation.memory, 0, VK_WHOLE_SIZE, 0, (void**)&vk.storage.buffer_ptr )");
    // Zeroes the whole allocation, including any padding past the asked size. This can come before
    // the bind because the mapping belongs to the memory, not to the buffer.
    std::memset(storage.buffer_ptr, 0, size_t(requirements.size));
    VK_CHECK(vkBindBufferMemory(vk.device, storage.buffer, storage.allocation.memory, 0));
    vk_name(VK_OBJECT_TYPE_BUFFER, storage.buffer, "storage buffer");
    // The set is only named here, and only if it already exists; its contents are not written.
    if (storage.descriptor) vk_name(VK_OBJECT_TYPE_DESCRIPTOR_SET, storage.descriptor, "storage buffer");
}

// Replaces the static buffer. The old one is destroyed first, so the device must no longer be
// reading it. The data is copied before the call returns and need not outlive it. The size must be
// above zero, as Vulkan allows no empty buffer.
int vk_alloc_vbo(const uint8_t* data, int size) {
    vk_static_buffer& vbo = vk.vbo;
    vk_destroy_vbo();
    const auto bytes = VkDeviceSize(int64_t{size});
    CreateBuffer(
        bytes, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT | VK_BUFFER_USAGE_INDEX_BUFFER_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT,
        &vbo.vertex_buffer, "vkCreateBuffer( vk.device, &desc, NULL, &vk.vbo.vertex_buffer )");
    VkMemoryRequirements requirements{};
    vkGetBufferMemoryRequirements(vk.device, vbo.vertex_buffer, &requirements);
    // Device-local memory need not be visible to the CPU, hence the transfer usage above and the
    // staging copy below.
    const uint32_t type = vk_find_memory_type(requirements.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    vk_allocate_memory(vbo.allocation, requirements.size, type, vk_memory_category::kVbo, "static VBO memory", nullptr,
                       vk_hooks().device_memory_calls.vbo_allocate);
    VK_CHECK(vkBindBufferMemory(vk.device, vbo.vertex_buffer, vbo.allocation.memory, 0));

    // Own staging takes a temporary buffer as large as the data but a single submit; the shared
    // one takes a submit for each piece.
    if (vk_hooks().vbo_own_staging) {
        CopyThroughOwnStaging(vbo.vertex_buffer, data, bytes);
    } else {
        CopyThroughSharedStaging(vbo.vertex_buffer, data, bytes);
    }
    vk_name(VK_OBJECT_TYPE_BUFFER, vbo.vertex_buffer, "static VBO");
    return 1;
}
