#pragma once

#include <span>

#include "renderer/vulkan/api/entry_points.h"

// The entry points this module calls beyond the Vulkan back end's, and the tables it looks them up with: the
// loader's version query, the command-buffer calls of its single command pool, ray tracing and debug markers.

#define RTX_GLOBAL_FUNCTIONS(X) X(vkEnumerateInstanceVersion)

#define RTX_DEVICE_FUNCTIONS(X) \
    X(vkFreeCommandBuffers)     \
    X(vkResetCommandBuffer)

/// Looked up only when the device was made for the ray-tracing pipeline.
#define RTX_RAY_TRACING_FUNCTIONS(X)              \
    X(vkGetBufferDeviceAddress)                   \
    X(vkGetBufferDeviceAddressKHR)                \
    X(vkCreateAccelerationStructureKHR)           \
    X(vkDestroyAccelerationStructureKHR)          \
    X(vkGetAccelerationStructureBuildSizesKHR)    \
    X(vkCmdBuildAccelerationStructuresKHR)        \
    X(vkGetAccelerationStructureDeviceAddressKHR) \
    X(vkCreateRayTracingPipelinesKHR)             \
    X(vkGetRayTracingShaderGroupHandlesKHR)       \
    X(vkCmdTraceRaysKHR)                          \
    X(vkCmdCopyAccelerationStructureKHR)          \
    X(vkCmdWriteAccelerationStructuresPropertiesKHR)

/// The object names come from the back end's table; these bracket the passes.
#define RTX_MARKER_FUNCTIONS(X) \
    X(vkCmdDebugMarkerBeginEXT) \
    X(vkCmdDebugMarkerEndEXT)   \
    X(vkCmdDebugMarkerInsertEXT)

#define RTX_DECLARE_ENTRY_POINT(name) extern PFN_##name name;
RTX_GLOBAL_FUNCTIONS(RTX_DECLARE_ENTRY_POINT)
RTX_DEVICE_FUNCTIONS(RTX_DECLARE_ENTRY_POINT)
RTX_RAY_TRACING_FUNCTIONS(RTX_DECLARE_ENTRY_POINT)
RTX_MARKER_FUNCTIONS(RTX_DECLARE_ENTRY_POINT)
#undef RTX_DECLARE_ENTRY_POINT

/// The back end's tables with this module's changes.
std::span<const vk_entry_point> rtx_global_entry_points();
std::span<const vk_entry_point> rtx_device_entry_points();

/// Runs once the logical device exists: takes the async queue and looks up the optional groups of the enabled
/// capabilities; fatal when the ray-tracing pipeline lacks one of its entry points.
void rtx_load_optional_device_functions();
/// Zeroes this module's own device-level pointers.
void rtx_clear_device_functions();
