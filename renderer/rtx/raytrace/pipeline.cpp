#include "renderer/rtx/raytrace/pipeline.h"

#include <cstring>

#include "renderer/common/engine/services.h"
#include "renderer/rtx/scene/rt_heap.h"
#include "renderer/rtx/spine/entry_points.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"

vk_rt_pipeline_record vk_rt_pipeline;

namespace {

constexpr const char* kEntry = "main";
constexpr VkBufferUsageFlags kSbtUsage =
    VK_BUFFER_USAGE_SHADER_BINDING_TABLE_BIT_KHR | VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT;
constexpr VkMemoryPropertyFlags kSbtMemory = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;

/// The stage each module of the pipeline runs at, by RtStage.
constexpr std::array<VkShaderStageFlagBits, kRtStageCount> kStageBits = {
    VK_SHADER_STAGE_RAYGEN_BIT_KHR, VK_SHADER_STAGE_MISS_BIT_KHR, VK_SHADER_STAGE_MISS_BIT_KHR,
    VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR, VK_SHADER_STAGE_ANY_HIT_BIT_KHR};

bool Failed(VkResult result, const char* format) {
    if (result == VK_SUCCESS) return false;
    services.Print(kPrintError, format, vk_result_name(result));
    return true;
}

void DestroyDescriptorObjects() {
    vk_rt_pipeline_record& rt = vk_rt_pipeline;
    if (rt.pipeline_layout) vkDestroyPipelineLayout(vk.device, rt.pipeline_layout, nullptr);
    if (rt.set_layout) vkDestroyDescriptorSetLayout(vk.device, rt.set_layout, nullptr);
    if (rt.descriptor_pool) vkDestroyDescriptorPool(vk.device, rt.descriptor_pool, nullptr);
    rt.pipeline_layout = VK_NULL_HANDLE;
    rt.set_layout = VK_NULL_HANDLE;
    rt.descriptor_pool = VK_NULL_HANDLE;
    rt.sets = {};
}

bool DescriptorsExist() {
    const vk_rt_pipeline_record& rt = vk_rt_pipeline;
    return rt.set_layout && rt.descriptor_pool && rt.pipeline_layout && rt.sets[0] && rt.sets[1];
}

VkResult CreatePool() {
    const auto sizes = rtx_descriptor_pool_sizes();
    VkDescriptorPoolCreateInfo desc = {VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    desc.maxSets = kRtDescriptorSets;
    desc.poolSizeCount = uint32_t(sizes.size());
    desc.pPoolSizes = sizes.data();
    return vkCreateDescriptorPool(vk.device, &desc, nullptr, &vk_rt_pipeline.descriptor_pool);
}

VkResult CreateSetLayout() {
    std::array<VkDescriptorSetLayoutBinding, kRtBindingCount> bindings{};
    for (uint32_t i = 0; i < kRtBindingCount; ++i)
        bindings[i] = {i, kRtBindings[i].type, kRtBindings[i].count, kRtBindings[i].stages, nullptr};
    VkDescriptorSetLayoutCreateInfo desc = {VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    desc.bindingCount = uint32_t(bindings.size());
    desc.pBindings = bindings.data();
    return vkCreateDescriptorSetLayout(vk.device, &desc, nullptr, &vk_rt_pipeline.set_layout);
}

VkResult CreatePipelineLayout() {
    const VkPushConstantRange push = {kRtPushConstantStages, 0, kRtPushConstantBytes};
    VkPipelineLayoutCreateInfo desc = {VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    desc.setLayoutCount = 1;
    desc.pSetLayouts = &vk_rt_pipeline.set_layout;
    desc.pushConstantRangeCount = 1;
    desc.pPushConstantRanges = &push;
    return vkCreatePipelineLayout(vk.device, &desc, nullptr, &vk_rt_pipeline.pipeline_layout);
}

VkResult AllocateSets() {
    const std::array<VkDescriptorSetLayout, kRtDescriptorSets> layouts = {vk_rt_pipeline.set_layout,
                                                                          vk_rt_pipeline.set_layout};
    VkDescriptorSetAllocateInfo desc = {VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    desc.descriptorPool = vk_rt_pipeline.descriptor_pool;
    desc.descriptorSetCount = kRtDescriptorSets;
    desc.pSetLayouts = layouts.data();
    return vkAllocateDescriptorSets(vk.device, &desc, vk_rt_pipeline.sets.data());
}

bool ModulesExist() {
    for (VkShaderModule module : vk_rt_pipeline.modules)
        if (!module) return false;
    return true;
}

VkResult CreateTracingPipeline() {
    std::array<VkPipelineShaderStageCreateInfo, kRtStageCount> stages{};
    for (uint32_t i = 0; i < kRtStageCount; ++i) {
        stages[i] = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO};
        stages[i].stage = kStageBits[i];
        stages[i].module = vk_rt_pipeline.modules[i];
        stages[i].pName = kEntry;
    }
    std::array<VkRayTracingShaderGroupCreateInfoKHR, kRtGroupCount> groups{};
    for (uint32_t i = 0; i < kRtGroupCount; ++i) {
        groups[i] = {VK_STRUCTURE_TYPE_RAY_TRACING_SHADER_GROUP_CREATE_INFO_KHR};
        groups[i].type = kRtGroups[i].type;
        groups[i].generalShader = kRtGroups[i].general;
        groups[i].closestHitShader = kRtGroups[i].closest_hit;
        groups[i].anyHitShader = kRtGroups[i].any_hit;
        groups[i].intersectionShader = VK_SHADER_UNUSED_KHR;
    }
    VkRayTracingPipelineCreateInfoKHR desc = {VK_STRUCTURE_TYPE_RAY_TRACING_PIPELINE_CREATE_INFO_KHR};
    desc.stageCount = uint32_t(stages.size());
    desc.pStages = stages.data();
    desc.groupCount = uint32_t(groups.size());
    desc.pGroups = groups.data();
    desc.maxPipelineRayRecursionDepth = kRtMaxRecursionDepth;
    desc.layout = vk_rt_pipeline.pipeline_layout;
    return vkCreateRayTracingPipelinesKHR(vk.device, VK_NULL_HANDLE, vk.pipelineCache, 1, &desc, nullptr,
                                          &vk_rt_pipeline.pipeline);
}

VkPhysicalDeviceRayTracingPipelinePropertiesKHR TracingProperties() {
    VkPhysicalDeviceRayTracingPipelinePropertiesKHR tracing = {
        VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_PROPERTIES_KHR};
    VkPhysicalDeviceProperties2 properties = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2, &tracing};
    if (vkGetPhysicalDeviceProperties2)
        vkGetPhysicalDeviceProperties2(vk.physical_device, &properties);
    else if (vkGetPhysicalDeviceProperties2KHR)
        vkGetPhysicalDeviceProperties2KHR(vk.physical_device, &properties);
    return tracing;
}

VkStridedDeviceAddressRegionKHR Region(VkDeviceAddress base, const RtSbtRegion& region) {
    return {base + region.offset, region.stride, region.size};
}

/// The group handles as the device hands them out, in a zeroed block of the tracer's heap for as long as the table
/// is being filled; null when the heap has no room.
struct HandleBlock {
    explicit HandleBlock(size_t bytes) : size(bytes), bytes(static_cast<uint8_t*>(rtx_heap_alloc(bytes))) {
        if (this->bytes) std::memset(this->bytes, 0, size);
    }
    ~HandleBlock() { rtx_heap_free(bytes); }
    HandleBlock(const HandleBlock&) = delete;
    HandleBlock& operator=(const HandleBlock&) = delete;

    size_t size;
    uint8_t* bytes;
};

/// Copies each group's handle to its place in the mapped table; bytes between them stay zero.
bool FillTable(const RtSbtLayout& layout, const uint8_t* handles, uint32_t handle_size) {
    void* mapped = nullptr;
    const VkResult result = vkMapMemory(vk.device, vk_rt_pipeline.sbt.memory, 0, VK_WHOLE_SIZE, 0, &mapped);
    if (Failed(result, "RTX RT: failed to map SBT buffer: %s\n")) return false;
    auto* bytes = static_cast<uint8_t*>(mapped);
    std::memset(bytes, 0, size_t(layout.buffer_size));
    for (uint32_t group = 0; group < kRtGroupCount; ++group)
        std::memcpy(bytes + layout.handle_offsets[group], handles + size_t(group) * handle_size, handle_size);
    vkUnmapMemory(vk.device, vk_rt_pipeline.sbt.memory);
    return true;
}

}  // namespace

bool vk_rt_create_descriptors() {
    if (DescriptorsExist()) return true;
    DestroyDescriptorObjects();
    if (Failed(CreatePool(), "RTX RT: failed to create descriptor pool: %s\n")) return false;
    if (Failed(CreateSetLayout(), "RTX RT: failed to create descriptor set layout: %s\n")) return false;
    if (Failed(CreatePipelineLayout(), "RTX RT: failed to create pipeline layout: %s\n")) return false;
    if (Failed(AllocateSets(), "RTX RT: failed to allocate RT descriptor sets: %s\n")) return false;
    return true;
}

bool vk_rt_create_pipeline() {
    if (vk_rt_pipeline.pipeline && vk_rt_pipeline.sbt_valid) return true;
    if (!vk_rt_create_descriptors()) return false;
    if (!ModulesExist()) {
        services.Print(kPrintError, "RTX RT: ray tracing shader modules are missing\n");
        return false;
    }
    if (vk_rt_pipeline.pipeline) vkDestroyPipeline(vk.device, vk_rt_pipeline.pipeline, nullptr);
    vk_rt_pipeline.pipeline = VK_NULL_HANDLE;
    vk_rt_pipeline.sbt_valid = false;
    if (Failed(CreateTracingPipeline(), "RTX RT: failed to create ray tracing pipeline: %s\n")) {
        vk_rt_pipeline.pipeline = VK_NULL_HANDLE;
        return false;
    }
    vk_name(VK_OBJECT_TYPE_PIPELINE, vk_rt_pipeline.pipeline, "rt pipeline");
    return vk_rt_create_sbt();
}

bool vk_rt_create_sbt() {
    vk_rt_pipeline.sbt_valid = false;
    const VkPhysicalDeviceRayTracingPipelinePropertiesKHR tracing = TracingProperties();
    const uint32_t handle_size = tracing.shaderGroupHandleSize;
    const uint32_t base_alignment = tracing.shaderGroupBaseAlignment;
    RtSbtLayout layout{};
    switch (rtx_sbt_layout(handle_size, tracing.shaderGroupHandleAlignment, base_alignment,
                           tracing.maxShaderGroupStride, &layout)) {
        case RtSbtCheck::kOk: break;
        case RtSbtCheck::kInvalidHandleLayout:
            services.Print(kPrintError, "RTX RT: invalid SBT handle layout (size=%u, alignment=%u, base=%u)\n",
                           handle_size, tracing.shaderGroupHandleAlignment, base_alignment);
            return false;
        case RtSbtCheck::kUnsafe:
            services.Print(kPrintError, "RTX RT: unsafe or unsupported SBT layout reported by the device\n");
            return false;
    }

    const HandleBlock handles(size_t(layout.handle_bytes));
    if (!handles.bytes) {
        services.Print(kPrintError, "RTX RT: failed to allocate temporary shader group handle buffer\n");
        return false;
    }
    const VkResult fetched = vkGetRayTracingShaderGroupHandlesKHR(vk.device, vk_rt_pipeline.pipeline, 0, kRtGroupCount,
                                                                  handles.size, handles.bytes);
    if (Failed(fetched, "RTX RT: failed to get RT shader group handles: %s\n")) return false;

    vk_rt_destroy_buffer(&vk_rt_pipeline.sbt);
    if (!vk_rt_create_buffer(layout.buffer_size, kSbtUsage, kSbtMemory, true, "rt sbt", &vk_rt_pipeline.sbt))
        return false;
    if (!FillTable(layout, handles.bytes, handle_size)) {
        vk_rt_destroy_buffer(&vk_rt_pipeline.sbt);
        return false;
    }
    const VkDeviceAddress base = vk_rt_pipeline.sbt.device_address;
    if (base % base_alignment) {
        services.Print(kPrintError, "RTX RT: SBT buffer address does not satisfy base alignment %u\n", base_alignment);
        vk_rt_destroy_buffer(&vk_rt_pipeline.sbt);
        return false;
    }
    vk_rt_pipeline.raygen_region = Region(base, layout.raygen);
    vk_rt_pipeline.miss_region = Region(base, layout.miss);
    vk_rt_pipeline.hit_region = Region(base, layout.hit);
    vk_rt_pipeline.callable_region = {};
    vk_rt_pipeline.sbt_valid = true;
    return true;
}

void vk_rt_destroy_pipeline_objects() {
    vk_rt_destroy_buffer(&vk_rt_pipeline.sbt);
    vk_rt_pipeline.sbt_valid = false;
    if (vk_rt_pipeline.pipeline) vkDestroyPipeline(vk.device, vk_rt_pipeline.pipeline, nullptr);
    vk_rt_pipeline.pipeline = VK_NULL_HANDLE;
    DestroyDescriptorObjects();
}
