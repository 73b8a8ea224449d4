/*
 * Turns what the Vulkan loader and the device report into start-up decisions; it makes no Vulkan
 * calls and keeps no state between calls. The gate walks one table of requirements, in which each
 * row says which modes need it and how to tell that the device lacks it, and it builds the text
 * list of what is missing as it goes. The other functions are independent choices of API version,
 * binding-table layout, composition path, sample count and scene formats.
 */
#include "renderer/rtx/spine/capability_rules.h"

#include <bit>

#include "base/text/format.h"

namespace {

// Indexed by the mode's value, so the order must follow rtx_rt_mode.
constexpr const char* kModeNames[] = {"disabled", "ray_query", "ray_tracing_pipeline"};
constexpr const char* kUnknownModeName = "unknown";
constexpr const char* kListJoin = ", ";

/// The least a traced frame needs of the device's limits.
constexpr uint32_t kMinPushConstantBytes = 156;
constexpr uint32_t kMinStorageBuffers = 8;
constexpr uint32_t kMinStorageImages = 3;
/// The material textures and the frame's own images.
constexpr uint32_t kMinSampledImages = 2049;
constexpr uint32_t kMinStageResources = 2061;
/// A primary ray and its shadow ray.
constexpr uint32_t kMinRecursionDepth = 2;

// One value under the least is enough; a value equal to it passes.
bool AnyBelow(std::initializer_list<uint32_t> values, uint32_t least) {
    for (uint32_t value : values) {
        if (value < least) return true;
    }
    return false;
}

/// One item of the gate: its name, the modes it applies to, and whether the device lacks it.
struct GateItem {
    const char* name;
    bool ray_query;
    bool pipeline;
    // True means missing, so rows negate the device's flags. A need that can be met in two ways,
    // by an extension or by core 1.2, joins the negations with && and is lacking only when both
    // fail.
    bool (*lacking)(const rtx_device_capabilities& device);
};
constexpr GateItem kGateItems[] = {
    {"vkGetPhysicalDeviceFeatures2", true, true, [](const auto& d) { return !d.features2_query; }},
    {"VK_KHR_acceleration_structure", true, true, [](const auto& d) { return !d.acceleration_structure; }},
    {"VK_EXT_descriptor_indexing", true, true, [](const auto& d) { return !d.descriptor_indexing; }},
    {"VK_KHR_deferred_host_operations", true, true, [](const auto& d) { return !d.deferred_host_operations; }},
    {"VK_KHR_buffer_device_address", true, true, [](const auto& d) { return !d.buffer_device_address; }},
    {"VK_KHR_ray_query", true, false, [](const auto& d) { return !d.ray_query; }},
    {"VK_KHR_ray_tracing_pipeline", false, true, [](const auto& d) { return !d.ray_tracing_pipeline; }},
    {"VK_KHR_spirv_1_4", false, true, [](const auto& d) { return !d.spirv_1_4 && !d.core_1_2; }},
    {"VK_KHR_shader_float_controls", false, true,
     [](const auto& d) { return !d.shader_float_controls && !d.core_1_2; }},
    {"maxPushConstantsSize", false, true,
     [](const auto& d) { return d.limits.maxPushConstantsSize < kMinPushConstantBytes; }},
    {"storage-buffer descriptor limits", false, true,
     [](const auto& d) {
         return AnyBelow({d.limits.maxPerStageDescriptorStorageBuffers, d.limits.maxDescriptorSetStorageBuffers},
                         kMinStorageBuffers);
     }},
    {"storage-image descriptor limits", false, true,
     [](const auto& d) {
         return AnyBelow({d.limits.maxPerStageDescriptorStorageImages, d.limits.maxDescriptorSetStorageImages},
                         kMinStorageImages);
     }},
    {"sampled-image descriptor limits", false, true,
     [](const auto& d) {
         return AnyBelow({d.limits.maxPerStageDescriptorSampledImages, d.limits.maxDescriptorSetSampledImages,
                          d.limits.maxPerStageDescriptorSamplers, d.limits.maxDescriptorSetSamplers},
                         kMinSampledImages);
     }},
    {"maxPerStageResources", false, true,
     [](const auto& d) { return d.limits.maxPerStageResources < kMinStageResources; }},
    {"ray-tracing pipeline limits", false, true,
     [](const auto& d) {
         // The read flag comes first: if the properties were not read, the item counts as missing
         // whatever the depth field holds.
         return !d.pipeline_properties_read || d.max_ray_recursion_depth < kMinRecursionDepth ||
                !d.shader_group_layout_valid;
     }},
    {"acceleration-structure descriptor limits", false, true,
     [](const auto& d) {
         return !d.structure_properties_read || !d.max_per_stage_acceleration_structures ||
                !d.max_set_acceleration_structures;
     }},
    {"RT output composition format support", false, true, [](const auto& d) { return !d.output_composition; }},
};

// Every wanted bit must be present, not just one of them.
bool Has(VkFormatFeatureFlags features, VkFormatFeatureFlags wanted) { return (features & wanted) == wanted; }

constexpr int kPrecisionLow = -1;
constexpr int kPrecisionBase = 8;
constexpr int kPrecisionHigh = 16;

// The precision setting wins when it exists and holds one of the three known values. Any other
// value falls through to the hdr test: precision 0 with hdr -1 gives the 4-bit format, and with
// hdr 0 the base format.
VkFormat LowDynamicRangeFormat(const rtx_scene_format_inputs& inputs) {
    if (inputs.has_precision) {
        if (inputs.precision == kPrecisionLow) return VK_FORMAT_B4G4R4A4_UNORM_PACK16;
        if (inputs.precision == kPrecisionBase) return inputs.base;
        if (inputs.precision == kPrecisionHigh) return VK_FORMAT_R16G16B16A16_UNORM;
    }
    return inputs.hdr < 0 ? VK_FORMAT_B4G4R4A4_UNORM_PACK16 : inputs.base;
}

}  // namespace

const char* rtx_rt_mode_name(int mode) {
    return mode >= 0 && mode < int(std::size(kModeNames)) ? kModeNames[mode] : kUnknownModeName;
}

int rtx_requested_rt_mode(int setting) {
    return setting >= kRtModeDisabled && setting <= kRtModePipeline ? setting : kRtModeDisabled;
}

uint32_t rtx_requested_api_minor(uint32_t loader_version) {
    const uint32_t major = VK_API_VERSION_MAJOR(loader_version);
    const uint32_t minor = VK_API_VERSION_MINOR(loader_version);
    // The result is capped at 2: a 1.3 or 2.0 loader gives 2, a 1.1 loader 1 and a 1.0 loader 0.
    if (major >= 2 || (major == 1 && minor >= 2)) return 2;
    return major == 1 && minor == 1 ? 1 : 0;
}

bool rtx_shader_group_layout_valid(uint32_t handle_size, uint32_t handle_alignment, uint32_t base_alignment,
                                   uint32_t max_stride) {
    // Zero is not a single bit, so a zero alignment is refused here as well, and the division
    // below cannot divide by zero.
    if (!handle_size || !std::has_single_bit(handle_alignment) || !std::has_single_bit(base_alignment)) return false;
    // Rounds the handle size up to its alignment: 32 bytes at alignment 64 take a stride of 64.
    // The 64-bit sum keeps large inputs from wrapping round to a small stride that would pass.
    const uint64_t stride = (uint64_t(handle_size) + handle_alignment - 1) / handle_alignment * handle_alignment;
    return stride <= max_stride;
}

bool rtx_output_composition_supported(const rtx_output_formats& formats) {
    // Both paths need these: the output is a storage image and then the source of a transfer.
    if (!Has(formats.half_float, VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT | VK_FORMAT_FEATURE_TRANSFER_SRC_BIT)) {
        return false;
    }
    // With the same format and a fixed size, no scaling or conversion is needed, so the blit and
    // filter features are not asked for.
    if (formats.scene_is_half_float && !formats.dynamic_resolution) {
        return Has(formats.scene, VK_FORMAT_FEATURE_TRANSFER_DST_BIT);
    }
    return Has(formats.half_float,
               VK_FORMAT_FEATURE_BLIT_SRC_BIT | VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT) &&
           Has(formats.scene, VK_FORMAT_FEATURE_BLIT_DST_BIT);
}

bool rtx_capability_gate(const rtx_device_capabilities& device, int mode, std::span<char, kGateListSize> missing) {
    // Ends the list before the early return, so the caller can print it in every case.
    missing[0] = '\0';
    if (mode != kRtModeRayQuery && mode != kRtModePipeline) return true;
    for (const GateItem& item : kGateItems) {
        const bool applies = mode == kRtModeRayQuery ? item.ray_query : item.pipeline;
        if (!applies || !item.lacking(device)) continue;
        // A non-empty first character means an item is already listed: it decides the separator
        // here and the result below.
        B_AppendFormat(missing, "%s%s", missing[0] ? kListJoin : "", item.name);
    }
    return !missing[0];
}

rtx_sample_choice rtx_choose_sample_count(int requested, VkSampleCountFlags supported) {
    // Vulkan's sample-count bits equal the counts themselves, so the count doubles as the bit to
    // test. A request of 5 rises to 8; if only 1 and 4 are supported it then halves to 4. Requests
    // below 2 start from 2, those above 64 stop at 64, and 1 is accepted without a test.
    int count = 2;
    while (count < requested && count < VK_SAMPLE_COUNT_64_BIT) count *= 2;
    while (count > 1 && !(supported & VkSampleCountFlags(count))) count /= 2;
    return {count, count > 1};
}

rtx_scene_formats rtx_choose_scene_formats(const rtx_scene_format_inputs& inputs) {
    // Both formats start at the base, so a refused half-float scene keeps it for colour and bloom
    // alike.
    rtx_scene_formats formats = {inputs.base, inputs.base, false};
    if (!inputs.fbo) return formats;
    if (inputs.hdr > 0) {
        if (Has(inputs.half_float_features, kHalfFloatSceneFeatures)) {
            formats.color = VK_FORMAT_R16G16B16A16_SFLOAT;
            formats.bloom = VK_FORMAT_R16G16B16A16_SFLOAT;
        } else {
            formats.half_float_refused = true;
        }
        return formats;
    }
    // Only the scene colour follows the precision setting; bloom stays at the base format.
    formats.color = LowDynamicRangeFormat(inputs);
    return formats;
}
