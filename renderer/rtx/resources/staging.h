#pragma once

#include "renderer/vulkan/api/vulkan.h"

// The module's sizing of its upload memory, given to the Vulkan back end as hooks.

/// The staging buffer's size for an upload of `requested` bytes, within the texture stream budget.
VkDeviceSize rtx_staging_buffer_size(VkDeviceSize requested);

/// The texture stream budget in MiB, as the uploads read it: its default while the setting does not exist, 0 for
/// none.
int rtx_texture_stream_budget();

/// The size of the image memory chunks of the next level, from how the released level used them.
VkDeviceSize rtx_next_image_chunk_size(uint32_t chunks_used, VkDeviceSize first_chunk_used, VkDeviceSize current);
