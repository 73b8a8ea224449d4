/*
 * Copies data into host-visible buffers and waits for submitted frames. An upload checks its range
 * with rtx_upload_range, then maps, copies, flushes and unmaps; the wait gathers the fences of the
 * frames that were submitted and blocks on all of them together. Both report Vulkan failures and
 * return false, leaving the caller to stop.
 */
#include "renderer/rtx/raytrace/uploads.h"

#include <array>
#include <cstring>

#include "renderer/common/engine/services.h"
#include "renderer/rtx/raytrace/upload_rules.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"

namespace {

/// Long enough for any frame; a wait that runs out means the device is lost.
constexpr uint64_t kWaitTimeoutNs = 1000000000000ull;

VkDeviceSize NonCoherentAtom() {
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(vk.physical_device, &properties);
    return properties.limits.nonCoherentAtomSize;
}

}  // namespace

// Null arguments and a length of 0 fail without a message, so an empty upload is not a success.
bool vk_rt_upload(vk_rt_buffer* buffer, const void* data, size_t length) {
    if (!buffer || !buffer->buffer || !buffer->memory || !data || !length) return false;
    // A flush must cover whole atoms or end with the allocation: with an atom of 64, 100 bytes
    // become 128, cut to the allocation size if that is smaller.
    VkDeviceSize range = 0;
    switch (rtx_upload_range(length, buffer->size, buffer->allocation_size, NonCoherentAtom(), &range)) {
        case RtUploadCheck::kOk: break;
        case RtUploadCheck::kExceedsBuffer:
            services.Print(kPrintError, "RTX RT: upload size %llu exceeds buffer size %llu\n",
                           static_cast<unsigned long long>(length), static_cast<unsigned long long>(buffer->size));
            return false;
        case RtUploadCheck::kAllocationTooSmall:
            services.Print(kPrintError, "RTX RT: backing allocation is smaller than upload range\n");
            return false;
    }
    void* mapped = nullptr;
    VkResult result = vkMapMemory(vk.device, buffer->memory, 0, range, 0, &mapped);
    if (result != VK_SUCCESS) {
        services.Print(kPrintError, "RTX RT: failed to map upload buffer: %s\n", vk_result_name(result));
        return false;
    }
    std::memcpy(mapped, data, length);
    const VkMappedMemoryRange flushed = {VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE, nullptr, buffer->memory, 0, range};
    // The flush needs the memory still mapped; its result is checked after the unmap, so a failure
    // does not leave the mapping open.
    result = vkFlushMappedMemoryRanges(vk.device, 1, &flushed);
    vkUnmapMemory(vk.device, buffer->memory);
    if (result != VK_SUCCESS) {
        services.Print(kPrintError, "RTX RT: failed to flush upload buffer: %s\n", vk_result_name(result));
        return false;
    }
    return true;
}

bool vk_rt_wait_gpu(const char* reason) {
    if (!vk.active || !vk.device) return true;
    std::array<VkFence, kFramesInFlight> fences{};
    uint32_t count = 0;
    // A fence that was not submitted would not signal, and waiting on it would run into the
    // timeout.
    for (const vk_frame& frame : vk.tess)
        if (frame.fence_submitted && frame.rendering_finished_fence) fences[count++] = frame.rendering_finished_fence;
    if (!count) return true;
    const VkResult result = vkWaitForFences(vk.device, count, fences.data(), VK_TRUE, kWaitTimeoutNs);
    // A timeout is not VK_SUCCESS either, so it counts as a failure.
    if (result == VK_SUCCESS) return true;
    services.Print(kPrintError, "RTX RT: wait-for-fences failed before %s: %s\n", reason ? reason : "resource rebuild",
                   vk_result_name(result));
    return false;
}
