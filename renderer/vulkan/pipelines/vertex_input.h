#pragma once

#include <array>
#include <cstdint>

#include "renderer/vulkan/api/vulkan.h"

// The vertex input of the pipeline being built: one binding for each attribute.

constexpr uint32_t kMaxVertexInputs = 8;

struct vk_vertex_input {
    std::array<VkVertexInputBindingDescription, kMaxVertexInputs> bindings;
    uint32_t binding_count;
    std::array<VkVertexInputAttributeDescription, kMaxVertexInputs> attributes;
    uint32_t attribute_count;
};

/// Empties both lists, for the next pipeline.
void vk_reset_vertex_input();
/// A binding of per-vertex data.
void vk_push_vertex_binding(uint32_t binding, uint32_t stride);
/// An attribute at the start of its binding.
void vk_push_vertex_attribute(uint32_t location, uint32_t binding, VkFormat format);
const vk_vertex_input& vk_current_vertex_input();
