#include "renderer/rtx/post/compositors.h"

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/world/world.h"
#include "renderer/rtx/post/post_rules.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/post/post_passes.h"
#include "renderer/vulkan/resources/memory.h"

namespace {

constexpr VkImageLayout kDepthAttachment = VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL;
constexpr VkImageLayout kDepthRead = VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL;

uint32_t VideoWidth() { return uint32_t(display.config.videoWidth); }
uint32_t VideoHeight() { return uint32_t(display.config.videoHeight); }

bool On(const CvarRecord* setting) { return setting && setting->integer != 0; }

/// The front end's frame of the last overlay; the overlay is drawn once a frame however many views there are.
int lastFogFrame = -1;

bool FogPassReady() {
    if (!On(r_globalFog) || !world || !world->globalFog.loaded) return false;
    if (!vk.fbo || vk.msaa || !vk_depth_format_sampleable()) return false;
    if (!vk.post.global_fog_pipeline || !vk.render_pass.global_fog || !vk.framebuffers.global_fog) return false;
    if (!vk.depth_read_descriptor || !RB_IsPrimaryFullView()) return false;
    // Between the scene's draws: in its pass, whether begun or resumed.
    return vk.pass_kind == kPassMain && lastFogFrame != renderer.frameCount;
}

rtx_fog_view FogView() {
    return {.strength = R_CvarValueOr(r_globalFogStrength, 1.0f),
            .near_distance = R_NearDistance(),
            .far_distance = backEnd.view.farDistance,
            .hdr = r_hdr->integer > 0,
            .overbright_bits = overbright.bits,
            .has_exposure = r_tonemapExposure != nullptr,
            .exposure = R_CvarValueOr(r_tonemapExposure, 1.0f)};
}

void MoveSceneDepth(VkImageLayout from, VkImageLayout to) {
    vk_change_image_layout(vk.cmd->command_buffer, vk.depth.image, VK_IMAGE_ASPECT_DEPTH_BIT, from, to, 0);
}

}  // namespace

void rtx_draw_global_fog() {
    if (!FogPassReady()) return;
    rtx_fog_constants constants{};
    if (!rtx_global_fog_constants(world->globalFog, FogView(), constants)) return;

    vk_end_render_pass();
    MoveSceneDepth(kDepthAttachment, kDepthRead);
    vk_begin_render_pass(vk.render_pass.global_fog, vk.framebuffers.global_fog, false, VideoWidth(), VideoHeight());
    vk_draw_view_post_quad(vk.post.global_fog_pipeline, {vk.depth_read_descriptor}, constants.data(),
                           uint32_t(sizeof(constants)));
    vk_end_render_pass();
    MoveSceneDepth(kDepthRead, kDepthAttachment);
    vk_resume_main_render_pass();
    vk_forget_scene_draw_state();
    lastFogFrame = renderer.frameCount;
}
