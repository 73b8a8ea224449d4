// The ray-traced module's five ray-tracing modules built into its pipeline, with the descriptor layout and push
// range that the dispatch binds, under the validation layer. Skipped on a device without ray-tracing pipelines.

#include <gtest/gtest.h>
#include <vulkan/vulkan.h>

#include <array>
#include <string>
#include <vector>

#include "renderer/rtx/shaders/spirv_modules.h"
#include "tests/unit/renderer/vulkan/shaders/test_vulkan.h"

namespace {

constexpr uint32_t kPushBytes = 156;
constexpr uint32_t kSceneTextures = 2048;
constexpr uint32_t kRecursionDepth = 2;
constexpr VkShaderStageFlags kRayGen = VK_SHADER_STAGE_RAYGEN_BIT_KHR;
constexpr VkShaderStageFlags kHits = VK_SHADER_STAGE_ANY_HIT_BIT_KHR | VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR;

// The dispatch's one descriptor set, binding by binding.
const VkDescriptorSetLayoutBinding kBindings[] = {
    {0, VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR, 1, kRayGen | VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR, nullptr},
    {1, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 1, kRayGen, nullptr},
    {2, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kHits, nullptr},
    {3, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kHits, nullptr},
    {4, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kHits, nullptr},
    {5, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kHits, nullptr},
    {6, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kHits, nullptr},
    {7, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kHits, nullptr},
    {8, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kRayGen | VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR, nullptr},
    {9, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 1, kRayGen, nullptr},
    {10, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, 1, kRayGen, nullptr},
    {11, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, kRayGen | VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR, nullptr},
    {12, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, kRayGen, nullptr},
    {13, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kSceneTextures, kHits, nullptr},
};

struct Stage {
    const char* module;
    VkShaderStageFlagBits stage;
};
const Stage kStages[] = {
    {"rt raygen module", VK_SHADER_STAGE_RAYGEN_BIT_KHR},
    {"rt miss module", VK_SHADER_STAGE_MISS_BIT_KHR},
    {"rt shadow miss module", VK_SHADER_STAGE_MISS_BIT_KHR},
    {"rt closest-hit module", VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR},
    {"rt any-hit module", VK_SHADER_STAGE_ANY_HIT_BIT_KHR},
};
constexpr uint32_t kClosestHitStage = 3;
constexpr uint32_t kAnyHitStage = 4;

VkRayTracingShaderGroupCreateInfoKHR Group(VkRayTracingShaderGroupTypeKHR type, uint32_t general, uint32_t closest,
                                           uint32_t any) {
    VkRayTracingShaderGroupCreateInfoKHR group{VK_STRUCTURE_TYPE_RAY_TRACING_SHADER_GROUP_CREATE_INFO_KHR};
    group.type = type;
    group.generalShader = general;
    group.closestHitShader = closest;
    group.anyHitShader = any;
    group.intersectionShader = VK_SHADER_UNUSED_KHR;
    return group;
}

TEST(RayTracingPipeline, BuildsFromTheFiveModulesWithTheDispatchLayout) {
    TestVulkan vulkan(TestVulkan::Kind::RayTracing);
    if (!vulkan.device) GTEST_SKIP() << vulkan.missing;
    ASSERT_GE(vulkan.maxRayRecursionDepth, kRecursionDepth);
    VkDevice device = vulkan.device;

    VkDescriptorSetLayoutCreateInfo setInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    setInfo.bindingCount = static_cast<uint32_t>(std::size(kBindings));
    setInfo.pBindings = kBindings;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    ASSERT_EQ(vkCreateDescriptorSetLayout(device, &setInfo, nullptr, &setLayout), VK_SUCCESS);
    VkPushConstantRange push{kRayGen | kHits | VK_SHADER_STAGE_MISS_BIT_KHR, 0, kPushBytes};
    VkPipelineLayoutCreateInfo layoutInfo{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    layoutInfo.setLayoutCount = 1;
    layoutInfo.pSetLayouts = &setLayout;
    layoutInfo.pushConstantRangeCount = 1;
    layoutInfo.pPushConstantRanges = &push;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    ASSERT_EQ(vkCreatePipelineLayout(device, &layoutInfo, nullptr, &layout), VK_SUCCESS);

    std::vector<VkShaderModule> modules;
    std::vector<VkPipelineShaderStageCreateInfo> stages;
    for (const Stage& stage : kStages) {
        std::span<const uint32_t> words = rtx_spirv_module(stage.module);
        ASSERT_FALSE(words.empty()) << stage.module;
        VkShaderModuleCreateInfo moduleInfo{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
        moduleInfo.codeSize = words.size_bytes();
        moduleInfo.pCode = words.data();
        VkShaderModule module = VK_NULL_HANDLE;
        ASSERT_EQ(vkCreateShaderModule(device, &moduleInfo, nullptr, &module), VK_SUCCESS) << stage.module;
        modules.push_back(module);
        stages.push_back(
            {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, stage.stage, module, "main", nullptr});
    }
    const VkRayTracingShaderGroupCreateInfoKHR groups[] = {
        Group(VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR, 0, VK_SHADER_UNUSED_KHR, VK_SHADER_UNUSED_KHR),
        Group(VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR, 1, VK_SHADER_UNUSED_KHR, VK_SHADER_UNUSED_KHR),
        Group(VK_RAY_TRACING_SHADER_GROUP_TYPE_GENERAL_KHR, 2, VK_SHADER_UNUSED_KHR, VK_SHADER_UNUSED_KHR),
        Group(VK_RAY_TRACING_SHADER_GROUP_TYPE_TRIANGLES_HIT_GROUP_KHR, VK_SHADER_UNUSED_KHR, kClosestHitStage,
              kAnyHitStage),
    };
    VkRayTracingPipelineCreateInfoKHR info{VK_STRUCTURE_TYPE_RAY_TRACING_PIPELINE_CREATE_INFO_KHR};
    info.stageCount = static_cast<uint32_t>(stages.size());
    info.pStages = stages.data();
    info.groupCount = static_cast<uint32_t>(std::size(groups));
    info.pGroups = groups;
    info.maxPipelineRayRecursionDepth = kRecursionDepth;
    info.layout = layout;
    auto create = reinterpret_cast<PFN_vkCreateRayTracingPipelinesKHR>(
        vkGetDeviceProcAddr(device, "vkCreateRayTracingPipelinesKHR"));
    ASSERT_NE(create, nullptr);
    VkPipeline pipeline = VK_NULL_HANDLE;
    EXPECT_EQ(create(device, VK_NULL_HANDLE, VK_NULL_HANDLE, 1, &info, nullptr, &pipeline), VK_SUCCESS);

    vkDestroyPipeline(device, pipeline, nullptr);
    for (VkShaderModule module : modules) vkDestroyShaderModule(device, module, nullptr);
    vkDestroyPipelineLayout(device, layout, nullptr);
    vkDestroyDescriptorSetLayout(device, setLayout, nullptr);
    for (const std::string& message : vulkan.messages) ADD_FAILURE() << message;
}

}  // namespace
