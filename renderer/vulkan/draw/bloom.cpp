#include <array>

#include "renderer/common/backend.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/tessellator/cel_shading.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/draw_path.h"
#include "renderer/vulkan/draw/tess_draw.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/post/post_pipelines.h"
#include "renderer/vulkan/resources/target_rules.h"

// The bloom chain, once a frame: the bright parts of the scene are extracted, blurred at four sizes and added back
// over the scene, after which drawing goes on in the pass that keeps the scene.

namespace {

constexpr int kBlurLevels = kBlurPassCount / 2;
/// The blend reads the last image of each level.
constexpr std::array<int, kBlurLevels> kBlendedImages = {2, 4, 6, 8};
constexpr uint32_t kFullScreenVertices = 4;

void SetRenderArea(uint32_t width, uint32_t height) {
    vk.render_width = width;
    vk.render_height = height;
    vk.render_scale_x = float(width) / float(display.config.videoWidth);
    vk.render_scale_y = float(height) / float(display.config.videoHeight);
}

void DrawFullScreen(VkPipeline pipeline, VkPipelineLayout layout, std::span<const VkDescriptorSet> sets) {
    const VkCommandBuffer command_buffer = vk.cmd->command_buffer;
    vkCmdBindPipeline(command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    vkCmdBindDescriptorSets(command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, layout, 0, uint32_t(sets.size()),
                            sets.data(), 0, nullptr);
    vkCmdDraw(command_buffer, kFullScreenVertices, 1, 0, 0);
}

/// The bloom images are at the render size, which supersampling halves from the scene's.
uint32_t RenderWidth() { return uint32_t(display.captureWidth); }
uint32_t RenderHeight() { return uint32_t(display.captureHeight); }

void Extract() {
    SetRenderArea(RenderWidth(), RenderHeight());
    vk_begin_render_pass(vk.render_pass.bloom_extract, vk.framebuffers.bloom_extract, false, vk.render_width,
                         vk.render_height);
    DrawFullScreen(vk.post.bloom_extract_pipeline, vk.pipeline_layout_post_process, {&vk.color_descriptor, 1});
    vk_end_render_pass();
}

/// Two passes a level, across and down, each reading the image before it.
void Blur() {
    for (int level = 0; level < kBlurLevels; level++) {
        SetRenderArea(vk_shrunk_side(RenderWidth(), level + 1), vk_shrunk_side(RenderHeight(), level + 1));
        for (int pass = 2 * level; pass < 2 * level + 2; pass++) {
            vk_begin_render_pass(vk.render_pass.blur[size_t(pass)], vk.framebuffers.blur[size_t(pass)], false,
                                 vk.render_width, vk.render_height);
            DrawFullScreen(vk.post.blur_pipeline[size_t(pass)], vk.pipeline_layout_post_process,
                           {&vk.bloom_image_descriptor[size_t(pass)], 1});
            vk_end_render_pass();
        }
    }
}

void Blend() {
    vk.pass_kind = kPassPostBloom;
    SetRenderArea(uint32_t(display.config.videoWidth), uint32_t(display.config.videoHeight));
    vk_begin_render_pass(vk.render_pass.post_bloom, vk.framebuffers.main[vk.cmd->swapchain_image_index], false,
                         vk.render_width, vk.render_height);
    std::array<VkDescriptorSet, kBlurLevels> sets;
    for (size_t i = 0; i < sets.size(); i++) sets[i] = vk.bloom_image_descriptor[size_t(kBlendedImages[i])];
    const VkPipeline pipeline =
        RB_CelShadingWorldEnabled() ? vk.post.bloom_blend_cel_pipeline : vk.post.bloom_blend_pipeline;
    DrawFullScreen(pipeline, vk.pipeline_layout_blend, sets);
}

/// Drawing goes on after the bloom with the pipeline and the sets it had.
void RestoreSceneBindings(VkPipeline pipeline) {
    vk_frame& frame = *vk.cmd;
    vkCmdBindPipeline(frame.command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    vk_push_transform(nullptr);
    // The blend's pipeline fixed the viewport and scissor to the whole frame.
    vk_forget_viewport_state();
    int first = -1, last = -1;
    for (int slot = 0; slot < kDescriptorSlotCount; slot++) {
        if (!frame.descriptor_set[size_t(slot)]) continue;
        if (first < 0) first = slot;
        last = slot;
    }
    if (first >= 0) vk_mark_descriptors_dirty(first, last);
}

}  // namespace

void RB_Bloom() {
    BackEndFrameFlags& flags = backEnd.frame;
    if (vk.pass_kind == kPassScreenMap || flags.bloomApplied || !flags.viewDrawn || !vk.fbo) return;
    if (!vk.post.bloom_extract_pipeline || !vk.render_pass.bloom_extract) return;
    const VkPipeline scene_pipeline = vk.cmd->bound_pipeline;
    vk_end_render_pass();
    Extract();
    Blur();
    Blend();
    if (scene_pipeline) RestoreSceneBindings(scene_pipeline);
    flags.bloomApplied = true;
}

bool Backend_ApplyChangedSettings() {
    // The post-processing pipelines are built from the settings as they stand.
    if (vk.active) vk_create_post_pipelines();
    return false;
}
