#pragma once

#include <span>

#include "renderer/vulkan/api/vulkan.h"

// Every Vulkan entry point the module calls, as a global pointer of the entry point's own name, so that calls read as
// plain Vulkan. The instance-level ones come through the engine's loader lookup, the device-level ones through
// vkGetDeviceProcAddr once a device exists.

/// Looked up before the instance exists.
#define VK_GLOBAL_FUNCTIONS(X) \
    X(vkCreateInstance)        \
    X(vkEnumerateInstanceExtensionProperties)

#define VK_INSTANCE_FUNCTIONS(X)                 \
    X(vkCreateDevice)                            \
    X(vkDestroyInstance)                         \
    X(vkEnumerateDeviceExtensionProperties)      \
    X(vkEnumeratePhysicalDevices)                \
    X(vkGetDeviceProcAddr)                       \
    X(vkGetPhysicalDeviceFeatures)               \
    X(vkGetPhysicalDeviceFormatProperties)       \
    X(vkGetPhysicalDeviceMemoryProperties)       \
    X(vkGetPhysicalDeviceProperties)             \
    X(vkGetPhysicalDeviceQueueFamilyProperties)  \
    X(vkDestroySurfaceKHR)                       \
    X(vkGetPhysicalDeviceSurfaceCapabilitiesKHR) \
    X(vkGetPhysicalDeviceSurfaceFormatsKHR)      \
    X(vkGetPhysicalDeviceSurfacePresentModesKHR) \
    X(vkGetPhysicalDeviceSurfaceSupportKHR)

/// Instance-level, and absent from a 1.0 loader without the properties-2 extension.
#define VK_OPTIONAL_INSTANCE_FUNCTIONS(X) \
    X(vkGetPhysicalDeviceFeatures2)       \
    X(vkGetPhysicalDeviceFeatures2KHR)    \
    X(vkGetPhysicalDeviceProperties2)     \
    X(vkGetPhysicalDeviceProperties2KHR)

#define VK_DEVICE_FUNCTIONS(X)        \
    X(vkAllocateCommandBuffers)       \
    X(vkAllocateDescriptorSets)       \
    X(vkAllocateMemory)               \
    X(vkBeginCommandBuffer)           \
    X(vkBindBufferMemory)             \
    X(vkBindImageMemory)              \
    X(vkCmdBeginRenderPass)           \
    X(vkCmdBindDescriptorSets)        \
    X(vkCmdBindIndexBuffer)           \
    X(vkCmdBindPipeline)              \
    X(vkCmdBindVertexBuffers)         \
    X(vkCmdBlitImage)                 \
    X(vkCmdClearAttachments)          \
    X(vkCmdCopyBuffer)                \
    X(vkCmdCopyBufferToImage)         \
    X(vkCmdCopyImage)                 \
    X(vkCmdCopyImageToBuffer)         \
    X(vkCmdDraw)                      \
    X(vkCmdDrawIndexed)               \
    X(vkCmdEndRenderPass)             \
    X(vkCmdNextSubpass)               \
    X(vkCmdPipelineBarrier)           \
    X(vkCmdPushConstants)             \
    X(vkCmdResetQueryPool)            \
    X(vkCmdSetDepthBias)              \
    X(vkCmdSetScissor)                \
    X(vkCmdSetViewport)               \
    X(vkCmdWriteTimestamp)            \
    X(vkCreateBuffer)                 \
    X(vkCreateCommandPool)            \
    X(vkCreateDescriptorPool)         \
    X(vkCreateDescriptorSetLayout)    \
    X(vkCreateFence)                  \
    X(vkCreateFramebuffer)            \
    X(vkCreateGraphicsPipelines)      \
    X(vkCreateImage)                  \
    X(vkCreateImageView)              \
    X(vkCreatePipelineCache)          \
    X(vkCreatePipelineLayout)         \
    X(vkCreateQueryPool)              \
    X(vkCreateRenderPass)             \
    X(vkCreateSampler)                \
    X(vkCreateSemaphore)              \
    X(vkCreateShaderModule)           \
    X(vkDestroyBuffer)                \
    X(vkDestroyCommandPool)           \
    X(vkDestroyDescriptorPool)        \
    X(vkDestroyDescriptorSetLayout)   \
    X(vkDestroyDevice)                \
    X(vkDestroyFence)                 \
    X(vkDestroyFramebuffer)           \
    X(vkDestroyImage)                 \
    X(vkDestroyImageView)             \
    X(vkDestroyPipeline)              \
    X(vkDestroyPipelineCache)         \
    X(vkDestroyPipelineLayout)        \
    X(vkDestroyQueryPool)             \
    X(vkDestroyRenderPass)            \
    X(vkDestroySampler)               \
    X(vkDestroySemaphore)             \
    X(vkDestroyShaderModule)          \
    X(vkDeviceWaitIdle)               \
    X(vkEndCommandBuffer)             \
    X(vkFlushMappedMemoryRanges)      \
    X(vkFreeDescriptorSets)           \
    X(vkFreeMemory)                   \
    X(vkGetBufferMemoryRequirements)  \
    X(vkGetDeviceQueue)               \
    X(vkGetImageMemoryRequirements)   \
    X(vkGetImageSubresourceLayout)    \
    X(vkGetPipelineCacheData)         \
    X(vkGetQueryPoolResults)          \
    X(vkInvalidateMappedMemoryRanges) \
    X(vkMapMemory)                    \
    X(vkQueueSubmit)                  \
    X(vkQueueWaitIdle)                \
    X(vkResetCommandPool)             \
    X(vkResetDescriptorPool)          \
    X(vkResetFences)                  \
    X(vkUnmapMemory)                  \
    X(vkUpdateDescriptorSets)         \
    X(vkWaitForFences)                \
    X(vkAcquireNextImageKHR)          \
    X(vkCreateSwapchainKHR)           \
    X(vkDestroySwapchainKHR)          \
    X(vkGetSwapchainImagesKHR)        \
    X(vkQueuePresentKHR)

/// Device-level entry points of extensions; each is looked up only while its capability is on (device/device.h).
#define VK_OPTIONAL_DEVICE_FUNCTIONS(X)  \
    X(vkGetBufferMemoryRequirements2KHR) \
    X(vkGetImageMemoryRequirements2KHR)  \
    X(vkSetDebugUtilsObjectNameEXT)      \
    X(vkCmdBeginDebugUtilsLabelEXT)      \
    X(vkCmdEndDebugUtilsLabelEXT)        \
    X(vkCmdInsertDebugUtilsLabelEXT)     \
    X(vkDebugMarkerSetObjectNameEXT)     \
    X(vkSetHdrMetadataEXT)               \
    X(vkCmdPipelineBarrier2KHR)          \
    X(vkCmdBeginRenderingKHR)            \
    X(vkCmdEndRenderingKHR)              \
    X(vkCreateRenderPass2KHR)

#define VK_DECLARE_ENTRY_POINT(name) extern PFN_##name name;
VK_GLOBAL_FUNCTIONS(VK_DECLARE_ENTRY_POINT)
VK_INSTANCE_FUNCTIONS(VK_DECLARE_ENTRY_POINT)
VK_OPTIONAL_INSTANCE_FUNCTIONS(VK_DECLARE_ENTRY_POINT)
VK_DEVICE_FUNCTIONS(VK_DECLARE_ENTRY_POINT)
VK_OPTIONAL_DEVICE_FUNCTIONS(VK_DECLARE_ENTRY_POINT)
#undef VK_DECLARE_ENTRY_POINT

/// One entry point to look up: its name and the pointer that receives it.
struct vk_entry_point {
    const char* name;
    PFN_vkVoidFunction* slot;
    bool optional;
};

/// The definition of an entry point's pointer, and its row in a table, from the function's name.
#define ZARN_VK_DEFINE_ENTRY_POINT(name) PFN_##name name;
#define ZARN_VK_REQUIRED_ENTRY(name) {#name, reinterpret_cast<PFN_vkVoidFunction*>(&name), false},
#define ZARN_VK_OPTIONAL_ENTRY(name) {#name, reinterpret_cast<PFN_vkVoidFunction*>(&name), true},

/// The tables that vk_init_device fills, in the order they are looked up. A module built on this back end may
/// give other tables through its hooks (module/hooks.h).
std::span<const vk_entry_point> vk_global_entry_points();
std::span<const vk_entry_point> vk_instance_entry_points();
std::span<const vk_entry_point> vk_device_entry_points();

/// Looks up each entry of a table; a missing one that is not optional is fatal "Failed to find entrypoint %s".
void vk_load_instance_table(std::span<const vk_entry_point> table, VkInstance instance);
void vk_load_device_table(std::span<const vk_entry_point> table, VkDevice device);
/// Sets every pointer of a table to null.
void vk_clear_table(std::span<const vk_entry_point> table);

/// Zeroes every device-level pointer, the optional ones included.
void vk_clear_function_table();
/// Zeroes the instance-level pointers, at a full shutdown.
void vk_clear_instance_functions();
