/*
 * Allocates device memory and returns failures as result codes, so the caller can decide how to go
 * on.
 */
#include "renderer/rtx/resources/device_memory.h"

#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/resources/memory.h"

VkResult rtx_try_allocate_memory(const VkMemoryRequirements& requirements, VkMemoryPropertyFlags properties,
                                 const void* next, VkDeviceMemory* memory) {
    const int type = vk_try_find_memory_type(requirements.memoryTypeBits, properties, nullptr);
    // A negative index means no memory type fits; it is reported with the same code as exhausted
    // device memory, so callers need only one failure path.
    if (type < 0) return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    const VkMemoryAllocateInfo allocation = {.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO,
                                             .pNext = next,
                                             .allocationSize = requirements.size,
                                             .memoryTypeIndex = uint32_t(type)};
    return vkAllocateMemory(vk.device, &allocation, nullptr, memory);
}
