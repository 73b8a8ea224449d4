#pragma once

#include <span>

#include "renderer/rtx/spine/capability_rules.h"
#include "renderer/vulkan/api/vulkan.h"

// What a physical device tells about the ray-tracing modes: its extensions, the feature bits behind them, the
// ray-tracing properties and the formats the traced output is composed through. Only instance-level calls.

/// The device extensions that the gate and the device creation ask about.
struct rtx_noted_extensions {
    bool swapchain, portability_subset, dedicated_allocation, get_memory_requirements2, debug_marker, hdr_metadata;
    bool timeline_semaphore, vulkan_memory_model, buffer_device_address, descriptor_indexing;
    bool deferred_host_operations, acceleration_structure, ray_query, ray_tracing_pipeline, spirv_1_4;
    bool shader_float_controls;
};

rtx_noted_extensions rtx_note_device_extensions(std::span<const VkExtensionProperties> reported);

/// What the answers depend on besides the device.
struct rtx_query_inputs {
    /// The minor version of Vulkan 1.x that the instance asked for.
    uint32_t requested_api_minor;
    /// The scene colour format the traced output is composed into.
    VkFormat scene_format;
    bool dynamic_resolution;
};
/// The gate's view of the device.
rtx_device_capabilities rtx_query_device_capabilities(VkPhysicalDevice physical_device,
                                                      const rtx_noted_extensions& found,
                                                      const rtx_query_inputs& inputs);

/// Links a feature or property record into a query chain when `wanted`.
template <typename Record>
void rtx_chain(void**& tail, Record& record, bool wanted) {
    if (!wanted) return;
    *tail = &record;
    tail = &record.pNext;
}
