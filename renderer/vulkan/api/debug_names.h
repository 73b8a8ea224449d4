#pragma once

#include "renderer/vulkan/api/vulkan.h"

// Names and labels for debugging tools. They are given only when a naming extension is loaded; nothing else
// depends on them.

/// Names an object through the debug-utils call when it is loaded, else the debug-marker call; nothing for a null
/// handle. The object type's number is the same in both.
void vk_set_object_name(VkObjectType type, uint64_t handle, const char* name);

template <typename Handle>
void vk_name(VkObjectType type, Handle handle, const char* name) {
    vk_set_object_name(type, vk_handle_bits(handle), name);
}

/// An RGBA colour of a command-buffer label.
struct vk_label_color {
    float r, g, b, a;
};

/// Opens and closes a label region on a command buffer, or inserts one label; nothing without debug utils.
void vk_begin_label(VkCommandBuffer command_buffer, const char* name, vk_label_color color);
void vk_end_label(VkCommandBuffer command_buffer);
void vk_insert_label(VkCommandBuffer command_buffer, const char* name, vk_label_color color);
