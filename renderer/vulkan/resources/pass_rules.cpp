/*
 * Builds the external dependencies of render passes with a single subpass, and checks whether a
 * pass description fits the limits for a resolve pass. Each set pairs what earlier work did to the
 * attachments with what the pass does, and usually what the pass wrote with what reads it later.
 * The functions keep no state and create no Vulkan objects, so the caller passes the results on.
 */
#include "renderer/vulkan/resources/pass_rules.h"

namespace {

constexpr VkPipelineStageFlags kFragmentShader = VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT;
constexpr VkPipelineStageFlags kColorOutput = VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
constexpr VkPipelineStageFlags kFragmentTests =
    VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;
constexpr VkAccessFlags kColorRead = VK_ACCESS_COLOR_ATTACHMENT_READ_BIT;
constexpr VkAccessFlags kColorWrite = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;
constexpr VkAccessFlags kDepthRead = VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT;
constexpr VkAccessFlags kDepthWrite = VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
constexpr VkAccessFlags kShaderRead = VK_ACCESS_SHADER_READ_BIT;

// Orders work before the render pass ahead of subpass 0. The source masks describe that earlier
// work, the destination masks the pass itself.
VkSubpassDependency Into(VkPipelineStageFlags source_stages, VkPipelineStageFlags destination_stages,
                         VkAccessFlags source_access, VkAccessFlags destination_access, VkDependencyFlags flags) {
    return {VK_SUBPASS_EXTERNAL, 0, source_stages, destination_stages, source_access, destination_access, flags};
}

// The mirror of Into: the source masks describe subpass 0, the destination masks the work after
// the pass.
VkSubpassDependency OutOf(VkPipelineStageFlags source_stages, VkPipelineStageFlags destination_stages,
                          VkAccessFlags source_access, VkAccessFlags destination_access, VkDependencyFlags flags) {
    return {0, VK_SUBPASS_EXTERNAL, source_stages, destination_stages, source_access, destination_access, flags};
}

}  // namespace

// Starts from a colour-only pair and widens it in steps. `liquid_msaa` has an effect only together
// with `widened`, because the narrow set returns first.
vk_dependency_set vk_scene_dependencies(bool widened, bool liquid_msaa) {
    constexpr VkDependencyFlags kByRegion = VK_DEPENDENCY_BY_REGION_BIT;
    vk_dependency_set set = {{Into(kFragmentShader, kColorOutput, kShaderRead, kColorRead | kColorWrite, kByRegion),
                              OutOf(kColorOutput, kFragmentShader, kColorWrite, kShaderRead, kByRegion)},
                             2};
    if (!widened) return set;
    VkSubpassDependency& in = set.dependencies[0];
    VkSubpassDependency& out = set.dependencies[1];
    // Adds the depth attachment to what must wait. Its load and tests happen in the fragment test
    // stages, so naming colour output alone would leave them unordered.
    in.dstStageMask = kFragmentTests | kColorOutput;
    in.dstAccessMask = kColorRead | kColorWrite | kDepthRead | kDepthWrite;
    out.srcStageMask = kFragmentTests | kColorOutput;
    out.srcAccessMask = kColorWrite | kDepthWrite;
    // Later work may sample the results or go on testing against the same depth, so both uses wait
    // for this pass.
    out.dstStageMask = kFragmentShader | kFragmentTests;
    out.dstAccessMask = kShaderRead | kDepthRead | kDepthWrite;
    if (!liquid_msaa) return set;
    // Colour written before the pass is now waited for as well, and the outgoing side below lets a
    // later pass load and draw over this one's colour.
    in.srcStageMask = kFragmentShader | kColorOutput;
    in.srcAccessMask = kShaderRead | kColorWrite;
    out.dstStageMask = kFragmentShader | kFragmentTests | kColorOutput;
    out.dstAccessMask = kShaderRead | kColorRead | kColorWrite | kDepthRead | kDepthWrite;
    return set;
}

// One dependency only, as the count says; what follows the pass gets no explicit dependency here.
vk_dependency_set vk_present_dependencies() {
    return {{Into(kColorOutput, kColorOutput, kColorRead, kColorWrite, 0)}, 1};
}

vk_dependency_set vk_overlay_dependencies() {
    constexpr VkDependencyFlags kByRegion = VK_DEPENDENCY_BY_REGION_BIT;
    // The scene colour was sampled or drawn before, and is both again after.
    return {{Into(kFragmentShader | kColorOutput, kColorOutput, kShaderRead | kColorWrite, kColorRead | kColorWrite,
                  kByRegion),
             OutOf(kColorOutput, kFragmentShader | kColorOutput, kColorWrite, kShaderRead | kColorRead | kColorWrite,
                   kByRegion)},
            2};
}

vk_dependency_set vk_capture_dependencies() {
    constexpr VkDependencyFlags kByRegion = VK_DEPENDENCY_BY_REGION_BIT;
    // The capture image is copied out after each pass, and the next capture must wait for that copy.
    return {{Into(VK_PIPELINE_STAGE_TRANSFER_BIT, kColorOutput, 0, kColorWrite, kByRegion),
             OutOf(kColorOutput, VK_PIPELINE_STAGE_TRANSFER_BIT, kColorWrite, VK_ACCESS_TRANSFER_READ_BIT, kByRegion)},
            2};
}

// No by-region flag here, so each dependency covers the whole framebuffer and a shader may sample
// pixels away from the one it is shading.
vk_dependency_set vk_liquid_dependencies() {
    return {{Into(kFragmentShader, kColorOutput, kShaderRead, kColorWrite, 0),
             OutOf(kColorOutput, kFragmentShader, kColorWrite, kShaderRead, 0)},
            2};
}

vk_dependency_set vk_shadow_dependencies() {
    constexpr VkDependencyFlags kByRegion = VK_DEPENDENCY_BY_REGION_BIT;
    return {{Into(kFragmentShader, kFragmentTests, kShaderRead, kDepthRead | kDepthWrite, kByRegion),
             OutOf(VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT, kFragmentShader, kDepthRead | kDepthWrite, kShaderRead,
                   kByRegion)},
            2};
}

// Sorts a description into two kinds of refusal. Two subpasses give
// VK_ERROR_EXTENSION_NOT_PRESENT, as if the extension were absent, while one subpass with two
// colour attachments gives VK_ERROR_INITIALIZATION_FAILED. Counts equal to the limits pass.
VkResult vk_check_resolve_pass(bool extension_loaded, const VkRenderPassCreateInfo* description) {
    // The order matters: the pointers are tested before anything behind them is read, and the
    // check for exactly one subpass makes the access to `pSubpasses[0]` below valid.
    if (!extension_loaded || !description || !description->pSubpasses || description->subpassCount != 1 ||
        description->attachmentCount > kMaxResolvePassAttachments) {
        return VK_ERROR_EXTENSION_NOT_PRESENT;
    }
    if (description->pSubpasses[0].colorAttachmentCount > 1 ||
        description->dependencyCount > kMaxResolvePassDependencies) {
        return VK_ERROR_INITIALIZATION_FAILED;
    }
    return VK_SUCCESS;
}
