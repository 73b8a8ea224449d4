#pragma once

#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/resources/memory.h"

// The decisions of the memory and upload code that depend on nothing but their arguments.

/// The first memory type allowed by the bits that has all the properties; -1 when there is none.
int vk_pick_memory_type(const VkPhysicalDeviceMemoryProperties& memory, uint32_t type_bits,
                        VkMemoryPropertyFlags properties);

/// An allocation joins the account, and the peaks follow it.
void vk_account_allocation(vk_memory_account& account, VkDeviceSize size, vk_memory_category category);
/// It leaves the account; no figure goes below zero.
void vk_account_release(vk_memory_account& account, VkDeviceSize size, vk_memory_category category);

/// The size the staging buffer is made at for a request: at least 2 MiB, in whole MiB.
VkDeviceSize vk_staging_buffer_size_for(VkDeviceSize requested);

/// What a layout transition waits for or makes available on one side of the barrier.
struct vk_layout_access {
    bool known;
    VkAccessFlags access;
    VkPipelineStageFlags stages;
};
/// Of the layout an image leaves; `source_stage` stands in for TOP_OF_PIPE from UNDEFINED when it is not 0.
vk_layout_access vk_layout_source_access(VkImageLayout layout, VkPipelineStageFlags source_stage);
/// Of the layout an image enters.
vk_layout_access vk_layout_destination_access(VkImageLayout layout);
