#pragma once

#include "renderer/vulkan/api/vulkan.h"

// Memory of the module's own images and buffers, whose failures it reports and survives.

/// Allocates memory of the first type that `requirements` allow with `properties`: out of device memory when none
/// does. `next` chains allocation flags, and may be null.
VkResult rtx_try_allocate_memory(const VkMemoryRequirements& requirements, VkMemoryPropertyFlags properties,
                                 const void* next, VkDeviceMemory* memory);
