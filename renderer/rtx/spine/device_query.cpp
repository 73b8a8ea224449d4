/*
 * Turns a physical device into the record that the capability gate judges. The reported extension
 * names become flags first, and those flags then decide which feature records may be asked about.
 * The core version is settled before the features, because it stands in for some extensions, and
 * the feature answers in turn decide whether the ray-tracing properties are read. The same record
 * is filled step by step, so the order of the helpers matters. No logical device is needed.
 */
#include "renderer/rtx/spine/device_query.h"

#include <string_view>

#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/device/extension_notes.h"

namespace {

// From this minor version on, the extensions that Vulkan promoted into core count as present even
// when the driver doesn't list their names.
constexpr uint32_t kCoreVersionMinor = 2;

// Pairs an extension name with the flag it sets. A name missing here leaves its flag unset,
// however the device reports it.
constexpr vk_noted_extension<rtx_noted_extensions> kNotedNames[] = {
    {"VK_KHR_swapchain", &rtx_noted_extensions::swapchain},
    {"VK_KHR_portability_subset", &rtx_noted_extensions::portability_subset},
    {"VK_KHR_dedicated_allocation", &rtx_noted_extensions::dedicated_allocation},
    {"VK_KHR_get_memory_requirements2", &rtx_noted_extensions::get_memory_requirements2},
    {"VK_EXT_debug_marker", &rtx_noted_extensions::debug_marker},
    {"VK_EXT_hdr_metadata", &rtx_noted_extensions::hdr_metadata},
    {"VK_KHR_timeline_semaphore", &rtx_noted_extensions::timeline_semaphore},
    {"VK_KHR_vulkan_memory_model", &rtx_noted_extensions::vulkan_memory_model},
    {"VK_KHR_buffer_device_address", &rtx_noted_extensions::buffer_device_address},
    {"VK_EXT_descriptor_indexing", &rtx_noted_extensions::descriptor_indexing},
    {"VK_KHR_deferred_host_operations", &rtx_noted_extensions::deferred_host_operations},
    {"VK_KHR_acceleration_structure", &rtx_noted_extensions::acceleration_structure},
    {"VK_KHR_ray_query", &rtx_noted_extensions::ray_query},
    {"VK_KHR_ray_tracing_pipeline", &rtx_noted_extensions::ray_tracing_pipeline},
    {"VK_KHR_spirv_1_4", &rtx_noted_extensions::spirv_1_4},
    {"VK_KHR_shader_float_controls", &rtx_noted_extensions::shader_float_controls},
};

// Prefers the core name and falls back to the KHR alias, which has the same signature. The result
// is null when neither pointer was loaded, so callers test it before the call.
PFN_vkGetPhysicalDeviceFeatures2 FeatureQuery() {
    return vkGetPhysicalDeviceFeatures2 ? vkGetPhysicalDeviceFeatures2 : vkGetPhysicalDeviceFeatures2KHR;
}
PFN_vkGetPhysicalDeviceProperties2 PropertyQuery() {
    return vkGetPhysicalDeviceProperties2 ? vkGetPhysicalDeviceProperties2 : vkGetPhysicalDeviceProperties2KHR;
}

/// The feature bits of the usable capabilities.
void QueryFeatures(VkPhysicalDevice physical_device, const rtx_noted_extensions& found, bool core,
                   rtx_device_capabilities& device) {
    const PFN_vkGetPhysicalDeviceFeatures2 query = FeatureQuery();
    // Recorded before the early return, so the gate can tell a missing query from a device that
    // answered no. After that return the feature bits below keep the values they started with.
    device.features2_query = query != nullptr;
    if (!query) return;
    // Buffer addresses and descriptor indexing became core in 1.2, so the version alone is enough
    // to ask about them. The three ray-tracing records further down have no such shortcut and need
    // their extension.
    const bool address = found.buffer_device_address || core;
    const bool indexing = found.descriptor_indexing || core;
    VkPhysicalDeviceBufferDeviceAddressFeatures address_features = {
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_BUFFER_DEVICE_ADDRESS_FEATURES};
    VkPhysicalDeviceDescriptorIndexingFeatures indexing_features = {
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DESCRIPTOR_INDEXING_FEATURES};
    VkPhysicalDeviceAccelerationStructureFeaturesKHR structure_features = {
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_FEATURES_KHR};
    VkPhysicalDeviceRayQueryFeaturesKHR query_features = {.sType =
                                                              VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_QUERY_FEATURES_KHR};
    VkPhysicalDeviceRayTracingPipelineFeaturesKHR pipeline_features = {
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_FEATURES_KHR};
    VkPhysicalDeviceFeatures2 features = {.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
    // Points at the pNext slot to be filled next, and each linked record moves it to its own slot.
    // With core 1.2 and only the ray query extension reported, the chain runs features, address,
    // indexing, ray query. A record of an unsupported extension stays out, since Vulkan doesn't
    // allow the query to be handed one.
    void** tail = &features.pNext;
    rtx_chain(tail, address_features, address);
    rtx_chain(tail, indexing_features, indexing);
    rtx_chain(tail, structure_features, found.acceleration_structure);
    rtx_chain(tail, query_features, found.ray_query);
    rtx_chain(tail, pipeline_features, found.ray_tracing_pipeline);
    query(physical_device, &features);
    // A capability needs both its extension or core version and the feature bit, because a driver
    // may list an extension and still report the feature as off. An unlinked record stays zero, so
    // its bit reads false.
    device.buffer_device_address = address && address_features.bufferDeviceAddress;
    device.descriptor_indexing = indexing && indexing_features.shaderSampledImageArrayNonUniformIndexing;
    device.acceleration_structure = found.acceleration_structure && structure_features.accelerationStructure;
    device.ray_query = found.ray_query && query_features.rayQuery;
    device.ray_tracing_pipeline = found.ray_tracing_pipeline && pipeline_features.rayTracingPipeline;
}

// Must run after the feature query, whose ray_tracing_pipeline answer decides whether these
// records may be chained. When it returns early, the two "read" flags stay unset and tell the gate
// that the limits hold no device values.
void QueryRayTracingProperties(VkPhysicalDevice physical_device, rtx_device_capabilities& device) {
    const PFN_vkGetPhysicalDeviceProperties2 query = PropertyQuery();
    if (!query || !device.ray_tracing_pipeline) return;
    VkPhysicalDeviceAccelerationStructurePropertiesKHR structure = {
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_PROPERTIES_KHR};
    // The structure record is linked without a test of its own, because the ray-tracing pipeline
    // extension requires the acceleration structure extension.
    VkPhysicalDeviceRayTracingPipelinePropertiesKHR pipeline = {
        .sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_PROPERTIES_KHR, .pNext = &structure};
    VkPhysicalDeviceProperties2 properties = {.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2,
                                              .pNext = &pipeline};
    query(physical_device, &properties);
    device.pipeline_properties_read = device.structure_properties_read = true;
    device.max_ray_recursion_depth = pipeline.maxRayRecursionDepth;
    device.shader_group_layout_valid =
        rtx_shader_group_layout_valid(pipeline.shaderGroupHandleSize, pipeline.shaderGroupHandleAlignment,
                                      pipeline.shaderGroupBaseAlignment, pipeline.maxShaderGroupStride);
    device.max_per_stage_acceleration_structures = structure.maxPerStageDescriptorAccelerationStructures;
    device.max_set_acceleration_structures = structure.maxDescriptorSetAccelerationStructures;
}

// Reports the features for optimal tiling only. A format without support gives zero flags.
VkFormatFeatureFlags OptimalFeatures(VkPhysicalDevice physical_device, VkFormat format) {
    VkFormatProperties properties{};
    vkGetPhysicalDeviceFormatProperties(physical_device, format, &properties);
    return properties.optimalTilingFeatures;
}

// Asks about the half-float format even when the scene uses another one, so the rule sees both. If
// the scene format is half float itself, the two answers are the same.
bool OutputCompositionSupported(VkPhysicalDevice physical_device, const rtx_query_inputs& inputs) {
    const rtx_output_formats formats = {.half_float = OptimalFeatures(physical_device, VK_FORMAT_R16G16B16A16_SFLOAT),
                                        .scene = OptimalFeatures(physical_device, inputs.scene_format),
                                        .scene_is_half_float = inputs.scene_format == VK_FORMAT_R16G16B16A16_SFLOAT,
                                        .dynamic_resolution = inputs.dynamic_resolution};
    return rtx_output_composition_supported(formats);
}

}  // namespace

rtx_noted_extensions rtx_note_device_extensions(std::span<const VkExtensionProperties> reported) {
    return vk_note_extensions<rtx_noted_extensions>(reported, kNotedNames);
}

rtx_device_capabilities rtx_query_device_capabilities(VkPhysicalDevice physical_device,
                                                      const rtx_noted_extensions& found,
                                                      const rtx_query_inputs& inputs) {
    VkPhysicalDeviceProperties properties{};
    vkGetPhysicalDeviceProperties(physical_device, &properties);
    rtx_device_capabilities device = {};
    // Both sides have to reach 1.2: a 1.3 device under an instance that asked for 1.1 doesn't
    // count as core. The packed version keeps the patch number in its lowest bits, so 1.2.150
    // still compares as at least 1.2.0.
    device.core_1_2 = inputs.requested_api_minor >= kCoreVersionMinor &&
                      properties.apiVersion >= VK_MAKE_API_VERSION(0, 1, kCoreVersionMinor, 0);
    // Taken from the extension alone, as it has no feature bit to confirm it.
    device.deferred_host_operations = found.deferred_host_operations;
    device.spirv_1_4 = found.spirv_1_4 || device.core_1_2;
    device.shader_float_controls = found.shader_float_controls || device.core_1_2;
    device.limits = properties.limits;
    QueryFeatures(physical_device, found, device.core_1_2, device);
    QueryRayTracingProperties(physical_device, device);
    device.output_composition = OutputCompositionSupported(physical_device, inputs);
    return device;
}
