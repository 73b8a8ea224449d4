#include "renderer/rtx/raytrace/rt_buffer.h"

#include "renderer/common/engine/services.h"
#include "renderer/rtx/resources/device_memory.h"
#include "renderer/rtx/spine/entry_points.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"

namespace {

const char* NameOf(const char* name) { return name && *name ? name : "unnamed"; }

/// The message of each step that can fail, with the buffer's name and the result.
constexpr const char* kCreateFailed = "RTX RT: failed to create buffer '%s': %s\n";
constexpr const char* kAllocateFailed = "RTX RT: failed to allocate buffer memory '%s': %s\n";
constexpr const char* kBindFailed = "RTX RT: failed to bind buffer memory '%s': %s\n";
constexpr const char* kMapFailed = "RTX RT: failed to map buffer '%s': %s\n";

void ReportFailure(const char* format, const char* name, VkResult result) {
    services.Print(kPrintError, format, NameOf(name), vk_result_name(result));
}

VkDeviceAddress AddressOf(VkBuffer buffer) {
    const VkBufferDeviceAddressInfo info = {VK_STRUCTURE_TYPE_BUFFER_DEVICE_ADDRESS_INFO, nullptr, buffer};
    if (vkGetBufferDeviceAddress) return vkGetBufferDeviceAddress(vk.device, &info);
    if (vkGetBufferDeviceAddressKHR) return vkGetBufferDeviceAddressKHR(vk.device, &info);
    return 0;
}

/// A host-visible allocation is mapped once at creation, so that a memory that cannot be mapped fails here and not
/// at the first upload.
VkResult ProbeMapping(VkDeviceMemory memory) {
    void* data = nullptr;
    const VkResult result = vkMapMemory(vk.device, memory, 0, VK_WHOLE_SIZE, 0, &data);
    if (result == VK_SUCCESS) vkUnmapMemory(vk.device, memory);
    return result;
}

}  // namespace

bool vk_rt_create_buffer(VkDeviceSize size, VkBufferUsageFlags usage, VkMemoryPropertyFlags properties,
                         bool needs_address, const char* name, vk_rt_buffer* out) {
    *out = {};
    VkBufferCreateInfo desc = {VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    desc.size = size;
    desc.usage = usage;
    desc.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    vk_rt_buffer made{};
    made.size = size;
    VkResult result = vkCreateBuffer(vk.device, &desc, nullptr, &made.buffer);
    if (result != VK_SUCCESS) {
        ReportFailure(kCreateFailed, name, result);
        return false;
    }

    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(vk.device, made.buffer, &requirements);
    made.allocation_size = requirements.size;
    VkMemoryAllocateFlagsInfo flags = {VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_FLAGS_INFO};
    flags.flags = VK_MEMORY_ALLOCATE_DEVICE_ADDRESS_BIT;
    result = rtx_try_allocate_memory(requirements, properties, needs_address ? &flags : nullptr, &made.memory);
    const char* failed = result != VK_SUCCESS ? kAllocateFailed : nullptr;
    if (!failed) {
        result = vkBindBufferMemory(vk.device, made.buffer, made.memory, 0);
        if (result != VK_SUCCESS) failed = kBindFailed;
    }
    if (!failed && (properties & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT)) {
        result = ProbeMapping(made.memory);
        if (result != VK_SUCCESS) failed = kMapFailed;
    }
    if (failed) {
        ReportFailure(failed, name, result);
        vk_rt_destroy_buffer(&made);
        return false;
    }

    if (needs_address) {
        made.device_address = AddressOf(made.buffer);
        if (!made.device_address) {
            services.Print(kPrintError, "RTX RT: buffer '%s' has no device address\n", NameOf(name));
            vk_rt_destroy_buffer(&made);
            return false;
        }
    }
    vk_name(VK_OBJECT_TYPE_BUFFER, made.buffer, name);
    *out = made;
    return true;
}

void vk_rt_destroy_buffer(vk_rt_buffer* buffer) {
    if (buffer->buffer) vkDestroyBuffer(vk.device, buffer->buffer, nullptr);
    if (buffer->memory) vkFreeMemory(vk.device, buffer->memory, nullptr);
    *buffer = {};
}
