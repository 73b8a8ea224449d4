/*
 * Creates one Vulkan shader module per tracing stage and stores the handles in the shared pipeline
 * record, indexed by stage. The name table serves twice, as the key for the SPIR-V words and as
 * the debug name, so its order has to follow RtStage. Creation does nothing outside pipeline mode,
 * which leaves the slots as they were.
 */
#include "renderer/rtx/raytrace/pipeline.h"
#include "renderer/rtx/shaders/spirv_modules.h"
#include "renderer/rtx/spine/device_gate.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"

namespace {

/// The modules of the tracing stages, by RtStage.
constexpr std::array<const char*, kRtStageCount> kModuleNames = {
    "rt raygen module", "rt miss module", "rt shadow miss module", "rt closest-hit module", "rt any-hit module"};

}  // namespace

void vk_rt_create_shader_modules() {
    if (rtx_device.active_mode != kRtModePipeline) return;
    for (uint32_t i = 0; i < kRtStageCount; ++i) {
        const std::span<const uint32_t> words = rtx_spirv_module(kModuleNames[i]);
        // The size is wanted in bytes while the code is a span of 32-bit words: 100 words give
        // 400.
        const VkShaderModuleCreateInfo desc = {.sType = VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO,
                                               .codeSize = words.size_bytes(),
                                               .pCode = words.data()};
        VkShaderModule module = VK_NULL_HANDLE;
        vk_check(vkCreateShaderModule(vk.device, &desc, nullptr, &module),
                 "vkCreateShaderModule(vk.device, &desc, NULL, &module)");
        vk_name(VK_OBJECT_TYPE_SHADER_MODULE, module, kModuleNames[i]);
        // The slot is overwritten without destroying what it held, so the modules must be
        // destroyed before they are created again.
        vk_rt_pipeline.modules[i] = module;
    }
}

void vk_rt_destroy_shader_modules() {
    for (VkShaderModule& module : vk_rt_pipeline.modules) {
        if (module) vkDestroyShaderModule(vk.device, module, nullptr);
        // Clearing the handle lets the function run twice, or after a creation that was skipped.
        module = VK_NULL_HANDLE;
    }
}
