/*
 * Fills the pipeline-layout members of `vk` from small integer ids, so draw code can name a layout
 * by number or by member. Two tables of member pointers turn an id into a field of `vk`.
 * `vk_create_pipeline_layouts` picks the sets and push-constant sizes, and
 * `vk_create_pipeline_layout` looks the set layouts up and makes the Vulkan object. The
 * descriptor-set layouts must already exist in `vk` when either of them runs, because their
 * handles are copied at that moment.
 */
#include "renderer/vulkan/resources/pipeline_layouts.h"

#include <array>

#include "renderer/common/engine/services.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"

namespace {

/// Where each number's layout is kept.
constexpr std::array<VkDescriptorSetLayout vk_descriptor_record::*, kSetLayoutCount> kSetLayouts = {
    &vk_descriptor_record::set_layout_sampler,
    &vk_descriptor_record::set_layout_uniform,
    &vk_descriptor_record::set_layout_storage,
};
// Entries stand in the order of `vk_pipeline_layout_id`, since the id is the index; a new id needs
// its entry at the same place.
constexpr std::array<VkPipelineLayout vk_descriptor_record::*, kPipelineLayoutCount> kPipelineLayouts = {
    &vk_descriptor_record::pipeline_layout,
    &vk_descriptor_record::pipeline_layout_storage,
    &vk_descriptor_record::pipeline_layout_post_process,
    &vk_descriptor_record::pipeline_layout_blend,
};

/// The main layout's sets: the uniform block and four images; devices that bind no more than four sets get three.
constexpr int kMainSets[] = {kSetLayoutUniform, kSetLayoutSampler, kSetLayoutSampler, kSetLayoutSampler,
                             kSetLayoutSampler};
constexpr uint32_t kMainSetsOnSmallDevices = 4;
constexpr int kStorageSets[] = {kSetLayoutStorage};
constexpr int kPostSets[] = {kSetLayoutSampler, kSetLayoutSampler};
constexpr int kBlendSets[] = {kSetLayoutSampler, kSetLayoutSampler, kSetLayoutSampler, kSetLayoutSampler};

vk_descriptor_record& Descriptors() { return vk; }

}  // namespace

// Returns a reference into `vk`, so a caller can store a new handle through it as well as read
// one.
VkDescriptorSetLayout& vk_set_layout(int id) {
    if (id < 0 || id >= kSetLayoutCount) R_Fatal("Vulkan: invalid descriptor layout id %i", id);
    return Descriptors().*kSetLayouts[size_t(id)];
}

void vk_create_pipeline_layout(int layout, std::span<const int> sets, VkShaderStageFlags push_stages,
                               uint32_t push_size, const char* name) {
    if (sets.size() > kMaxLayoutSets) {
        R_Fatal("Vulkan: descriptor layout count %u exceeds registry limit", unsigned(sets.size()));
    }
    if (layout < 0 || layout >= kPipelineLayoutCount) R_Fatal("Vulkan: invalid pipeline layout id %i", layout);
    // Unused slots stay null and are not read, because `setLayoutCount` covers just the first
    // `sets.size()`.
    std::array<VkDescriptorSetLayout, kMaxLayoutSets> set_layouts{};
    for (size_t i = 0; i < sets.size(); ++i) set_layouts[i] = vk_set_layout(sets[i]);

    // Filled even when `push_stages` is 0; the range count is then 0 and Vulkan ignores the
    // pointer.
    const VkPushConstantRange push_constants = {push_stages, 0, push_size};
    const VkPipelineLayoutCreateInfo desc = {.sType = VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO,
                                             .setLayoutCount = uint32_t(sets.size()),
                                             .pSetLayouts = set_layouts.data(),
                                             .pushConstantRangeCount = push_stages ? 1u : 0u,
                                             .pPushConstantRanges = &push_constants};
    VkPipelineLayout& slot = Descriptors().*kPipelineLayouts[size_t(layout)];
    vk_check(vkCreatePipelineLayout(vk.device, &desc, nullptr, &slot),
             "vkCreatePipelineLayout( vk.device, &desc, NULL, layout )");
    if (name) vk_name(VK_OBJECT_TYPE_PIPELINE_LAYOUT, slot, name);
}

void vk_create_pipeline_layouts(const char* storage_name) {
    // A limit of 4 gives the first 4 entries of `kMainSets`, one uniform and three samplers; a
    // limit of 8 gives all 5.
    const uint32_t main_sets = vk.max_bound_descriptor_sets > kMainSetsOnSmallDevices ? uint32_t(std::size(kMainSets))
                                                                                      : kMainSetsOnSmallDevices;
    vk_create_pipeline_layout(kPipelineLayoutMain, std::span(kMainSets).first(main_sets), VK_SHADER_STAGE_VERTEX_BIT,
                              kTransformPushSize, "pipeline layout - main");
    vk_create_pipeline_layout(kPipelineLayoutStorage, kStorageSets, VK_SHADER_STAGE_VERTEX_BIT, kTransformPushSize,
                              storage_name);
    vk_create_pipeline_layout(kPipelineLayoutPostProcess, kPostSets, VK_SHADER_STAGE_FRAGMENT_BIT, kPostPushSize,
                              "pipeline layout - post-processing");
    // No push stages, so this layout carries no push-constant range.
    vk_create_pipeline_layout(kPipelineLayoutBlend, kBlendSets, 0, 0, "pipeline layout - blend");
}
