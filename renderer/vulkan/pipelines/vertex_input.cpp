/*
 * Collects the vertex input of one pipeline at a time in a single shared record. Reset it, push
 * each binding and attribute, then read it; the returned reference shows later resets and pushes
 * too, so use it before the next pipeline begins.
 */
#include "renderer/vulkan/pipelines/vertex_input.h"

#include "renderer/common/engine/services.h"

namespace {

vk_vertex_input input;

}  // namespace

void vk_reset_vertex_input() { input = {}; }

void vk_push_vertex_binding(uint32_t binding, uint32_t stride) {
    if (input.binding_count >= kMaxVertexInputs) R_Fatal("vk_push_vertex_binding: more than %u", kMaxVertexInputs);
    input.bindings[input.binding_count++] = {binding, stride, VK_VERTEX_INPUT_RATE_VERTEX};
}

void vk_push_vertex_attribute(uint32_t location, uint32_t binding, VkFormat format) {
    if (input.attribute_count >= kMaxVertexInputs) R_Fatal("vk_push_vertex_attribute: more than %u", kMaxVertexInputs);
    input.attributes[input.attribute_count++] = {location, binding, format, 0};
}

const vk_vertex_input& vk_current_vertex_input() { return input; }
