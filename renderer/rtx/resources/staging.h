#pragma once

#include <span>

#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/resources/texture_rules.h"

// The module's sizing of its upload memory, given to the Vulkan back end as hooks.

/// The staging buffer's size for an upload of `requested` bytes, within the texture stream budget.
VkDeviceSize rtx_staging_buffer_size(VkDeviceSize requested);

/// The texture stream budget in MiB, as the uploads read it: its default while the setting does not exist, 0 for
/// none.
int vk_rt_texture_stream_budget_mb();

/// The size of the image memory chunks of the next level, from how the released level used them.
VkDeviceSize rtx_next_image_chunk_size(uint32_t chunks_used, VkDeviceSize first_chunk_used, VkDeviceSize current);

/// Places a texture image in the first image memory chunk with room that its memory type allows, or a new one. An
/// image larger than a chunk, or one more chunk than the limit, ends the renderer.
vk_chunk_place rtx_place_image_in_chunks(std::span<const vk_image_chunk> chunks, uint32_t memory_type,
                                         const VkMemoryRequirements& requirements, VkDeviceSize chunk_size);
