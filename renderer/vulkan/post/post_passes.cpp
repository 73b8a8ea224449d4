/*
 * Records the full-screen effects drawn between scene draws: world outline, fog, underwater view,
 * motion blur and menu soft focus. An image cannot be sampled while the open pass writes it, so
 * effects that read the scene colour end the scene pass, draw into scratch images, resume the pass
 * and draw the result back. The outline and fog instead stay in the scene pass and read a depth
 * texture, valid while vk.depth_texture_filled is set. Each effect that has drawn then resets the
 * tracked draw state, because its own pipeline and sets have replaced those of the scene.
 */
#include "renderer/vulkan/post/post_passes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/math/scalar.h"
#include "renderer/common/capture/cube_map.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/commands/view_motion_blur.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/math/color_space.h"
#include "renderer/common/math/motion_camera.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/world/world.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/draw_path.h"
#include "renderer/vulkan/draw/draw_rules.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/post/post_rules.h"
#include "renderer/vulkan/resources/draw_area.h"

// Each mark is set once its effect has passed the readiness test, and makes that test fail until
// the marks are reset. Motion blur sets its mark even when it then finds no motion to draw.
vk_post_pass_marks vk_post_marks;

namespace {

// The post pipelines take a triangle strip with no vertex input, so four vertices make the two
// triangles of the quad.
constexpr uint32_t kQuadVertices = 4;
constexpr VkImageLayout kDepthReadLayout = VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL;

struct Vec4f {
    float x, y, z, w;
};

uint32_t RenderWidth() { return uint32_t(display.config.videoWidth); }
uint32_t RenderHeight() { return uint32_t(display.config.videoHeight); }

std::optional<float> Setting(const CvarRecord* cvar) { return cvar ? std::optional(cvar->value) : std::nullopt; }
bool On(const CvarRecord* cvar) { return cvar && cvar->integer != 0; }

bool ScenePassOpen() {
    const VkRenderPass open = vk_current_render_pass();
    // The null test is needed because a pass that was not created is a null handle too, and with
    // no pass open the two nulls would compare equal.
    return open && (open == vk.render_pass.main || open == vk.render_pass.main_load);
}

bool WorldView() { return backEnd.scene.HasWorld(); }

/// The next scene draw binds everything again.
void ResetDrawState(int last_dirty_slot) {
    // Post quads bind their pipeline, sets and scissor without updating this tracking, so stale
    // values could let a scene draw skip a bind it needs. The last slot is inclusive, which is why
    // callers pass a count less one.
    vk_frame& frame = *vk.cmd;
    frame.bound_pipeline = VK_NULL_HANDLE;
    vk_forget_viewport_state();
    vk_mark_descriptors_dirty(0, last_dirty_slot);
}

// Sets are bound from set 0 upward in list order, so a descriptor's place in the list is its set
// number in the shader.
void BindPostSets(std::initializer_list<VkDescriptorSet> sets) {
    vkCmdBindDescriptorSets(vk.cmd->command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, vk.pipeline_layout_post_process, 0,
                            uint32_t(sets.size()), sets.begin(), 0, nullptr);
}

template <typename Constants>
void DrawQuad(VkPipeline pipeline, std::initializer_list<VkDescriptorSet> sets, const Constants& constants) {
    // The push size comes from the type and is bounded at compile time; vk_draw_post_quad takes a
    // bare pointer and size and checks neither.
    static_assert(sizeof(Constants) <= kPostPushSize);
    vk_draw_post_quad(pipeline, sets, &constants, sizeof(Constants));
}

// For pipelines built with a dynamic scissor, which has no defined value until it is set in the
// command buffer.
template <typename Constants>
void DrawViewQuad(VkPipeline pipeline, std::initializer_list<VkDescriptorSet> sets, const Constants& constants) {
    static_assert(sizeof(Constants) <= kPostPushSize);
    vk_draw_view_post_quad(pipeline, sets, &constants, sizeof(Constants));
}

// Render passes do not nest, so the open one ends first. The caller must end this one and resume
// the scene pass.
void BeginTarget(VkRenderPass render_pass, VkFramebuffer framebuffer, uint32_t width, uint32_t height) {
    vk_end_render_pass();
    vk_begin_render_pass(render_pass, framebuffer, false, width, height);
}

/// Resolving multisampled depth happens when the scene pass ends, straight into the sampled image.
bool ResolvesDepthInPass() { return vk.msaa && vk.depth_resolve && vk.depth_sample.image && vk.depth_sample.view; }

// Must run outside a render pass, where image copies are allowed. Both images go back to the
// layouts they came from, so the resumed scene pass and the shaders find them as before.
void CopyDepthImage() {
    const VkCommandBuffer cmd = vk.cmd->command_buffer;
    vk_change_image_layout(cmd, vk.depth.image, VK_IMAGE_ASPECT_DEPTH_BIT,
                           VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, 0);
    // Shader-read is named as the old layout for the first copy too, so the image must have been
    // put in it beforehand.
    vk_change_image_layout(cmd, vk.depth_sample.image, VK_IMAGE_ASPECT_DEPTH_BIT,
                           VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0);
    // Copies the whole render target and not just the current viewport. An image copy does not
    // resolve samples, so both images need the same sample count.
    const VkImageCopy region = {.srcSubresource = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 0, 1},
                                .dstSubresource = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 0, 1},
                                .extent = {RenderWidth(), RenderHeight(), 1}};
    vkCmdCopyImage(cmd, vk.depth.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, vk.depth_sample.image,
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
    vk_change_image_layout(cmd, vk.depth.image, VK_IMAGE_ASPECT_DEPTH_BIT, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                           VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, 0);
    vk_change_image_layout(cmd, vk.depth_sample.image, VK_IMAGE_ASPECT_DEPTH_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                           VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0);
}

/// The view being drawn may fill the readable depth. Each view's depth is cleared as it begins, and the mark with
/// it, so that a portal or mirror view drawn first never leaves its own depth for the main view's readers.
bool ViewFillsDepth() { return !vk_hooks().scene_depth.copy_for_primary_view_only || RB_IsPrimaryFullView(); }

/// Makes the view's scene depth readable, once; by the resolve at the end of the scene pass, else by a copy.
void FillDepthTexture() {
    if (!ViewFillsDepth()) return;
    if (ResolvesDepthInPass()) {
        // Only the main pass counts here, not main_load, as the one whose end leaves resolved
        // depth. In another pass the flag stays clear and readers do without depth.
        if (vk.depth_texture_filled || vk_current_render_pass() != vk.render_pass.main) return;
        vk_end_render_pass();
        vk.depth_texture_filled = true;
        vk_resume_main_render_pass();
        return;
    }
    // The copy reads the depth attachment itself, so either scene pass will do. This branch does
    // not test the filled flag; both callers do so first.
    if (!ScenePassOpen()) return;
    vk_end_render_pass();
    CopyDepthImage();
    vk.depth_texture_filled = true;
    vk_resume_main_render_pass();
}

/// A fog colour as the scene holds it: linear and below the output scale when the scene is drawn in linear light.
std::array<float, 3> SceneColor(const std::array<float, 3>& color) {
    // With two overbright bits and HDR off, 0.5 becomes 0.5 / 4 = 0.125. With HDR on and an
    // exposure of 2 the divisor is 8, so white becomes 0.125 after decoding to linear.
    const bool linear = r_hdr->integer > 0;
    float scale = float(1 << overbright.bits);
    if (linear) {
        constexpr float kMinExposure = 0.1f, kMaxExposure = 8;
        // The clamp keeps a zero or negative exposure from making the divisor zero or turning the
        // colour negative.
        scale *= B_ClampFloat(kMinExposure, kMaxExposure, r_tonemapExposure->value);
    }
    std::array<float, 3> result{};
    for (int i = 0; i < 3; ++i) {
        const float value = linear ? R_SrgbToLinear(std::min(color[i], 1.0f)) : color[i];
        result[i] = scale > 0 ? value / scale : value;
    }
    return result;
}

struct OutlineConstants {
    // x and y are the line width as a fraction of the target's width and height, z is the depth
    // threshold and w the alpha.
    Vec4f outline;
};

struct GlobalFogConstants {
    // The colour is already converted by SceneColor; w carries the strength, clamped to 0..1.
    Vec4f fog_color;
    Vec4f fog_params;
    // Near, far, then 1 or 0 for whether the fog covers the sky, then a constant 1.
    Vec4f depth_params;
};
static_assert(sizeof(GlobalFogConstants) == 48);

struct UnderwaterConstants {
    Vec4f wave_x, wave_y, wave_phase, dir_x, dir_y, fog, depth, tune;
};
// Eight vectors of 16 bytes fill the 128 bytes of push constants that Vulkan guarantees on every
// device. There is no room for a ninth, so unrelated values share the w components.
static_assert(sizeof(UnderwaterConstants) == 128);

struct MotionConstants {
    Vec4f motion;
    Vec4f view_bounds;
};

struct SoftFocusConstants {
    // x and y are the blur reach as a fraction of the level's width and height, zero for plain
    // resampling. z is 1 inside the pyramid and the plan's amount in the final composite.
    Vec4f params;
};

/// Three travelling waves bend the view.
struct Wave {
    float frequency_x, frequency_y, speed, direction_x, direction_y;
};
// Speeds must stay multiples of 0.05, so that each wave makes whole turns within kWaveCycle;
// another value makes the picture jump when the time wraps.
constexpr Wave kWaves[3] = {
    {6.1f, 7.4f, 1.15f, 0.34223f, 0.43055f},
    {-13.8f, 9.9f, 1.7f, -0.24249f, 0.17663f},
    {12.2f, -26.4f, 2.6f, 0.06286f, -0.13619f},
};

/// What was last said about the underwater view, so that it is said once per change.
struct UnderwaterReport {
    // False until the first report, so that zeroed fields are not taken for something already
    // said.
    bool made;
    int32_t contents;
    bool depth_bound;
};
UnderwaterReport underwaterReport;

bool UnderwaterReady() {
    // The null tests on the four strength settings are what allow UnderwaterLookOf to read them
    // unchecked.
    if (!On(r_underwater) || !r_underwaterWarp || !r_underwaterDispersion || !r_underwaterFog ||
        !r_underwaterVignette) {
        return false;
    }
    if (vk_post_marks.underwater_drawn || !vk.fbo || !WorldView() || backEnd.view.IsThroughPortal()) return false;
    if (cubeMapCapture.active || vk.pass_kind != kPassMain || services.WindowIsMinimized()) return false;
    if (display.config.stereo || !vk.color.image || !vk.underwater.image || !vk.framebuffers.underwater) return false;
    if (!vk.post.underwater_pipeline || !vk.post.underwater_copy_pipeline) return false;
    const UnderwaterFade& fade = backEnd.scene.underwater;
    if (fade.amount <= 0 || !(fade.contents & kMaskLiquid)) return false;
    // Both the warp and the copy back cover the whole target without a view scissor, so a smaller
    // view would have the effect spill over the rest of the picture.
    const PixelRect& area = backEnd.view.viewport;
    return area.x == 0 && area.y == 0 && uint32_t(area.width) == RenderWidth() &&
           uint32_t(area.height) == RenderHeight();
}

vk_underwater_look UnderwaterLookOf(const UnderwaterFade& fade) {
    const vk_underwater_settings settings = {r_underwaterWarp->value, r_underwaterDispersion->value,
                                             r_underwaterFog->value, r_underwaterVignette->value};
    return vk_underwater_look_of(fade.contents, fade.amount, settings, RenderHeight());
}

UnderwaterConstants UnderwaterConstantsOf(const vk_underwater_look& look, float density, float near, float far) {
    // Wrapping the time keeps it small enough for float precision. In 40 pi seconds the three
    // speeds advance by 46 pi, 68 pi and 104 pi, which are 23, 34 and 52 full turns, so the wrap
    // does not show.
    constexpr double kWaveCycle = 40 * std::numbers::pi;
    constexpr float kFogShare = 0.92f;
    const float t = float(std::fmod(backEnd.scene.seconds, kWaveCycle));
    // Horizontal frequencies are scaled by the aspect so that waves keep their proportions on a
    // wide picture: at 1920x1080, 6.1 becomes about 10.84. A zero height falls back to 1 instead
    // of dividing by zero.
    const float aspect = RenderHeight() ? float(RenderWidth()) / float(RenderHeight()) : 1.0f;
    const std::array<float, 3> tint = SceneColor(vk_liquid_view(look.contents).tint);
    UnderwaterConstants c{};
    c.wave_x = {kWaves[0].frequency_x * aspect, kWaves[1].frequency_x * aspect, kWaves[2].frequency_x * aspect, 0};
    c.wave_y = {kWaves[0].frequency_y, kWaves[1].frequency_y, kWaves[2].frequency_y, 0};
    c.wave_phase = {t * kWaves[0].speed, t * kWaves[1].speed, t * kWaves[2].speed, 0};
    // The two w values lie evenly about 1: a dispersion of 0.1 gives 1.1 here and 0.9 in dir_y.
    // Zero dispersion gives 1 in both, as in the copy constants.
    c.dir_x = {kWaves[0].direction_x, kWaves[1].direction_x, kWaves[2].direction_x, 1 + look.dispersion};
    c.dir_y = {kWaves[0].direction_y, kWaves[1].direction_y, kWaves[2].direction_y, 1 - look.dispersion};
    c.fog = {tint[0], tint[1], tint[2], look.amount * kFogShare};
    // The products of near and far are worked out once here and not per pixel: near 4 and far 4096
    // give 16384, 4 and 4092. The caller has already rejected near <= 0 and near >= far.
    c.depth = {density, near * far, near, far - near};
    // Pixels become texture coordinates on each axis: a 6 pixel warp at 1920x1080 is 0.003125
    // across and about 0.00556 down.
    c.tune = {look.warp_pixels / float(RenderWidth()), look.warp_pixels / float(RenderHeight()), look.vignette,
              look.fog};
    return c;
}

/// The copy back into the scene passes the scratch image through unchanged.
UnderwaterConstants UnderwaterCopyConstants() {
    UnderwaterConstants c{};
    // Both dispersion scales and the near slot are 1. What is left at zero switches off warp, fog,
    // vignette and depth density.
    c.dir_x.w = c.dir_y.w = c.depth.z = 1;
    return c;
}

void ReportUnderwater(const vk_underwater_look& look, float density, bool depth_bound) {
    UnderwaterReport& last = underwaterReport;
    // Only the contents and the depth source are compared. Comparing the strengths as well would
    // print a line on each frame of a fade.
    if (last.made && last.contents == look.contents && last.depth_bound == depth_bound) return;
    last = {true, look.contents, depth_bound};
    R_DeveloperPrint(
        "Underwater view: %s compositor active (contents 0x%x, density %.6f, depth %i, warp %.2f px, fog %.2f, "
        "edge %.2f)\n",
        vk_hooks().scene_depth.compositor_name, unsigned(look.contents), density, int(depth_bound), look.warp_pixels,
        look.fog, look.vignette);
}

// Camera history carried from one frame to the next; vk_draw_motion_blur clears it while the
// effect is off, so that switching it on does not blur from an old position.
MotionBlurCamera motionCamera;

bool MotionBlurReady() {
    if (!WorldView() || vk_post_marks.motion_blur_drawn || vk.pass_kind != kPassMain) return false;
    if (!backEnd.frame.viewDrawn || !vk.fbo || services.WindowIsMinimized() || display.config.stereo) return false;
    // vk_create_post_pipelines builds these two pipelines only while r_motionBlur is on, so the
    // handles can be null when the setting was changed afterwards.
    return vk.color_descriptor && vk.motion_blur_descriptor && vk.framebuffers.motion_blur &&
           vk.post.motion_blur_pipeline && vk.post.motion_blur_copy_pipeline;
}

/// The view's first and last texel centres, in texture coordinates of the render target.
bool MotionViewBounds(Vec4f& bounds) {
    // Clips the viewport to the target, then insets it by half a texel, since a linear sample at a
    // texel centre takes nothing from the neighbour outside. A full 1920 wide view runs from 0.5 /
    // 1920 to 1919.5 / 1920.
    const float w = float(RenderWidth()), h = float(RenderHeight());
    const PixelRect& view = backEnd.view.viewport;
    const int x = std::max(view.x, 0), y = std::max(view.y, 0);
    const int x2 = std::min(view.x + view.width, int(RenderWidth()));
    const int y2 = std::min(view.y + view.height, int(RenderHeight()));
    // A view wholly off the target ends here, and so does a target of zero size, before the
    // divisions below.
    if (x2 <= x || y2 <= y) return false;
    constexpr float kTexelCentre = 0.5f;
    bounds = {(x + kTexelCentre) / w, (y + kTexelCentre) / h, (x2 - kTexelCentre) / w, (y2 - kTexelCentre) / h};
    return true;
}

/// Why the soft focus could not be drawn, said once per change of reason.
const char* softFocusReport = nullptr;

bool SoftFocusUnavailable(const char* reason) {
    // Compares pointers and not text, which works because each reason is a string literal with a
    // single call site. A successful draw does not clear it, so the same reason is not repeated
    // later.
    if (softFocusReport != reason) {
        softFocusReport = reason;
        R_DeveloperPrint("Menu soft focus unavailable: %s\n", reason);
    }
    return false;
}

bool SoftFocusPyramidAllocated() {
    for (int level = 0; level < kMenuBlurLevels; ++level) {
        if (!vk.framebuffers.menu_blur[level] || !vk.menu_blur_descriptor[level]) return false;
    }
    return true;
}

bool SoftFocusPipelinesExist() {
    if (!vk.render_pass.menu_blur) return false;
    return std::all_of(vk.post.menu_blur_pipeline.begin(), vk.post.menu_blur_pipeline.end(),
                       [](VkPipeline pipeline) { return pipeline != VK_NULL_HANDLE; });
}

// The first failing test gives the reported reason. A minimized window is refused without a
// report.
bool SoftFocusUsable(const vk_soft_focus_plan& plan) {
    if (!vk.fbo) return SoftFocusUnavailable("the framebuffer post-processing path is not active");
    if (services.WindowIsMinimized()) return false;
    if (!vk.frame_depth || vk.pass_kind != kPassMain || !ScenePassOpen()) {
        return SoftFocusUnavailable("no scene render pass is open on this frame");
    }
    if (!SoftFocusPipelinesExist()) return SoftFocusUnavailable("the soft-focus pipelines were not created");
    if (!SoftFocusPyramidAllocated()) return SoftFocusUnavailable("the soft-focus pyramid was not allocated");
    // The level pipelines and framebuffers have fixed sizes, so a plan made for another render
    // size cannot be drawn with them.
    const bool half_matches =
        uint32_t(plan.half_width) == vk.menu_blur_width[0] && uint32_t(plan.half_height) == vk.menu_blur_height[0];
    const bool quarter_matches = uint32_t(plan.quarter_width) == vk.menu_blur_width[1] &&
                                 uint32_t(plan.quarter_height) == vk.menu_blur_height[1];
    if (!half_matches || !quarter_matches) {
        return SoftFocusUnavailable("the soft-focus pyramid does not match the render target");
    }
    return true;
}

/// Draws one level of the pyramid from another.
void SoftFocusLevel(int target, VkPipeline pipeline, VkDescriptorSet source, Vec4f params) {
    // Call with no pass open. The source must be a different level from the target, as a level
    // cannot be sampled while it is being written.
    vk_begin_render_pass(vk.render_pass.menu_blur, vk.framebuffers.menu_blur[target], false, vk.menu_blur_width[target],
                         vk.menu_blur_height[target]);
    DrawQuad(pipeline, {source}, SoftFocusConstants{params});
    vk_end_render_pass();
}

/// The shadow atlas pass of this kind ends, and the scene goes on.
void EndAtlasPass(vk_pass_kind kind, vk_shadow_atlas& atlas) {
    if (vk.pass_kind != kind) return;
    vk_end_render_pass();
    vk_resume_main_render_pass();
    // The pass ends whether or not the atlas is ready; only the mark depends on it, and it is set
    // after the pass has closed.
    if (vk_atlas_ready(atlas)) atlas.rendered = true;
}

/// The in-place depth is read by the first draw of the underwater view, and only there.
void MoveSceneDepth(VkImageLayout from, VkImageLayout to) {
    vk_change_image_layout(vk.cmd->command_buffer, vk.depth.image, VK_IMAGE_ASPECT_DEPTH_BIT, from, to, 0);
}

}  // namespace

// Needs an open render pass that suits the pipeline. The tracked draw state is not touched, so a
// caller that returns to scene draws must reset it.
void vk_draw_post_quad(VkPipeline pipeline, std::initializer_list<VkDescriptorSet> sets, const void* constants,
                       uint32_t size) {
    vkCmdBindPipeline(vk.cmd->command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    BindPostSets(sets);
    vkCmdPushConstants(vk.cmd->command_buffer, vk.pipeline_layout_post_process, VK_SHADER_STAGE_FRAGMENT_BIT, 0, size,
                       constants);
    vk.stats.push_size += size;
    vkCmdDraw(vk.cmd->command_buffer, kQuadVertices, 1, 0, 0);
}

void vk_draw_view_post_quad(VkPipeline pipeline, std::initializer_list<VkDescriptorSet> sets, const void* constants,
                            uint32_t size) {
    vk_rect area{};
    vk_compute_scissor_rect(area);
    const VkRect2D scissor = {{area.x, area.y}, {uint32_t(area.width), uint32_t(area.height)}};
    vkCmdSetScissor(vk.cmd->command_buffer, 0, 1, &scissor);
    vk_draw_post_quad(pipeline, sets, constants, size);
}

bool RB_IsPrimaryFullView() {
    const ViewSetup& view = backEnd.view;
    if (!WorldView() || view.IsThroughPortal() || view.IsMirrored() || view.stereoFrame != kStereoCenter) return false;
    const PixelRect& area = view.viewport;
    return area.x == 0 && area.y == 0 && uint32_t(area.width) == RenderWidth() &&
           uint32_t(area.height) == RenderHeight();
}

void vk_forget_scene_depth_copy() {
    // Shadow passes use depth of their own, so a clear inside one leaves the readable scene depth
    // valid.
    if (vk.pass_kind == kPassMain) vk.depth_texture_filled = false;
}

void vk_forget_scene_draw_state() {
    // Stops at the smaller of the device's limit and the renderer's slot count: a limit of 4 with
    // more slots marks 0 to 3.
    const int bound_limit = int(std::min<uint32_t>(vk.max_bound_descriptor_sets, kDescriptorSlotCount));
    ResetDrawState(bound_limit - 1);
}

void vk_reset_post_pass_marks() {
    vk_post_marks.motion_blur_drawn = false;
    vk_post_marks.underwater_drawn = false;
}

void vk_copy_scene_depth() {
    if (!vk_depth_texture_ready() || vk.pass_kind != kPassMain) return;
    // The copy path is stopped here once filled; the resolve path makes the same test inside
    // FillDepthTexture.
    if (!ResolvesDepthInPass() && vk.depth_texture_filled) return;
    FillDepthTexture();
}

void vk_draw_world_cel_outline() {
    if (!On(r_celShadingWorld) || !WorldView() || !vk.fbo || !vk.post.cel_outline_pipeline) return;
    if (!vk_depth_texture_ready() || vk.pass_kind != kPassMain) return;
    const vk_cel_outline outline = vk_cel_outline_of(Setting(r_celShadingWorldWidth), Setting(r_celShadingWorldAlpha),
                                                     Setting(r_celShadingWorldDepthThreshold));
    if (outline.alpha <= 0) return;
    // Filling can decline, for example for a view that may not fill depth, so the flag is tested
    // again below. It can also end and resume the scene pass, so it has to come before the quad.
    if (!vk.depth_texture_filled) FillDepthTexture();
    if (!vk.depth_texture_filled || vk.pass_kind != kPassMain) return;
    const float w = RenderWidth() ? float(RenderWidth()) : 1.0f, h = RenderHeight() ? float(RenderHeight()) : 1.0f;
    DrawViewQuad(vk.post.cel_outline_pipeline, {vk.depth_fade_descriptor},
                 OutlineConstants{{outline.width / w, outline.width / h, outline.threshold, outline.alpha}});
    ResetDrawState(kDescriptorSlotCount - 1);
}

void vk_draw_global_fog() {
    if (!On(r_globalFog) || !r_globalFogStrength || !world || !world->globalFog.loaded || !vk.fbo) return;
    // Fog does not fill the depth itself. vk_copy_scene_depth or the cel outline must have done so
    // earlier in this view, or no fog is drawn.
    if (!vk.post.global_fog_pipeline || !WorldView() || !vk.depth_texture_filled) return;
    if (vk.pass_kind != kPassMain || !ScenePassOpen()) return;
    const GlobalFogSettings& fog = world->globalFog;
    // The product is clamped, not the factors: a setting of 1.5 with an opacity of 0.8 gives 1.2
    // and is held at 1.
    const float strength = B_ClampFloat(0, 1, r_globalFogStrength->value * fog.opacity);
    const float near = R_NearDistance(), far = backEnd.view.farDistance;
    if (strength <= 0 || near <= 0 || near >= far) return;
    const std::array<float, 3> color = SceneColor({fog.color.x, fog.color.y, fog.color.z});
    const GlobalFogConstants constants = {{color[0], color[1], color[2], strength},
                                          {fog.start, fog.end, fog.density, float(fog.mode)},
                                          {near, far, fog.coversSky ? 1.0f : 0.0f, 1}};
    DrawViewQuad(vk.post.global_fog_pipeline, {vk.depth_fade_descriptor}, constants);
    ResetDrawState(kDescriptorSlotCount - 1);
}

void vk_draw_underwater_view() {
    if (!UnderwaterReady()) return;
    const vk_underwater_look look = UnderwaterLookOf(backEnd.scene.underwater);
    // Dispersion alone does not start the pass. Returning here leaves the mark clear, so a later
    // call may still draw.
    if (look.warp_pixels <= 0 && look.fog <= 0 && look.vignette <= 0) return;
    const float near = R_NearDistance(), far = backEnd.view.farDistance;
    if (near <= 0 || near >= far) return;
    // The depth is read in place where the module keeps a view of it, else from this frame's copy.
    const bool in_place = vk.depth_read_descriptor != VK_NULL_HANDLE;
    const bool depth_bound = in_place || (vk.depth_texture_filled && vk.depth_fade_descriptor);
    // Without readable depth the density is zero, and the scene colour below only fills the second
    // descriptor set, which must still hold something valid to bind.
    const float density = depth_bound ? vk_liquid_view(look.contents).density : 0.0f;
    const VkDescriptorSet depth_set = in_place ? vk.depth_read_descriptor : vk.depth_fade_descriptor;
    const VkDescriptorSet depth = depth_bound ? depth_set : vk.color_descriptor;
    vk_post_marks.underwater_drawn = true;
    ReportUnderwater(look, density, depth_bound);

    vk_end_render_pass();
    if (in_place) MoveSceneDepth(VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL, kDepthReadLayout);
    vk_begin_render_pass(vk.render_pass.underwater, vk.framebuffers.underwater, false, RenderWidth(), RenderHeight());
    DrawQuad(vk.post.underwater_pipeline, {vk.color_descriptor, depth},
             UnderwaterConstantsOf(look, density, near, far));
    vk_end_render_pass();
    if (in_place) MoveSceneDepth(kDepthReadLayout, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL);
    vk_resume_main_render_pass();
    // The copy back reads no depth; what the resumed scene pass writes (its colour, its depth) must not be bound.
    DrawQuad(vk.post.underwater_copy_pipeline, {vk.underwater_descriptor, vk.underwater_descriptor},
             UnderwaterCopyConstants());
    ResetDrawState(kDescriptorSlotCount - 1);
}

bool vk_draw_motion_blur() {
    if (!On(r_motionBlur) || !r_motionBlurStrength || r_motionBlurStrength->value <= 0 || cubeMapCapture.active) {
        motionCamera = {};
        return false;
    }
    if (!MotionBlurReady()) return false;
    // Marked before the camera update so that the history advances once between resets; a second
    // update in the same frame would compare the camera with itself.
    vk_post_marks.motion_blur_drawn = true;
    const Vec2 motion = R_UpdateViewMotionBlur(motionCamera, int(RenderWidth()), int(RenderHeight()));
    if (motion.x == 0 && motion.y == 0) return false;
    Vec4f bounds{};
    if (!MotionViewBounds(bounds)) return false;

    BeginTarget(vk.render_pass.motion_blur, vk.framebuffers.motion_blur, RenderWidth(), RenderHeight());
    DrawQuad(vk.post.motion_blur_pipeline, {vk.color_descriptor}, MotionConstants{{motion.x, motion.y, 0, 0}, bounds});
    vk_end_render_pass();
    vk_resume_main_render_pass();
    DrawQuad(vk.post.motion_blur_copy_pipeline, {vk.motion_blur_descriptor}, MotionConstants{{0, 0, 0, 0}, bounds});
    ResetDrawState(kDescriptorSlotCount - 1);
    return true;
}

bool vk_draw_menu_soft_focus(float amount) {
    vk_soft_focus_plan plan{};
    if (!R_MenuSoftFocusPlan(amount, int(RenderWidth()), int(RenderHeight()), plan)) return false;
    if (!SoftFocusUsable(plan)) return false;
    const std::array<VkPipeline, kMenuBlurLevels>& pipelines = vk.post.menu_blur_pipeline;
    // These indices match the order in which the pipeline slots are assigned for the halve, level
    // and composite kinds.
    enum { kHalve = 0, kLevel = 1, kComposite = 2 };
    vk_end_render_pass();
    SoftFocusLevel(0, pipelines[kHalve], vk.color_descriptor, {0, 0, 1, 0});
    SoftFocusLevel(1, pipelines[kLevel], vk.menu_blur_descriptor[0], {0, 0, 1, 0});
    const float level_width = float(vk.menu_blur_width[1]), level_height = float(vk.menu_blur_height[1]);
    // Each round blurs level 1 sideways into level 2, then level 2 downwards into level 1, so the
    // result is back in level 1 for the next round and the composite. A reach of 3 texels on a
    // 480x270 level gives steps of 0.00625 and about 0.0111.
    for (const float sigma : plan.level_sigma) {
        const float r = vk_soft_focus_reach(sigma);
        SoftFocusLevel(2, pipelines[kLevel], vk.menu_blur_descriptor[1], {r / level_width, 0, 1, 0});
        SoftFocusLevel(1, pipelines[kLevel], vk.menu_blur_descriptor[2], {0, r / level_height, 1, 0});
    }
    vk_resume_main_render_pass();
    // This pipeline blends by alpha, so the amount fades the blurred picture in over the sharp
    // one.
    DrawQuad(pipelines[kComposite], {vk.menu_blur_descriptor[1]}, SoftFocusConstants{{0, 0, plan.amount, 0}});
    const int bound_limit = int(std::min<uint32_t>(vk.max_bound_descriptor_sets, kDescriptorSlotCount));
    ResetDrawState(bound_limit - 1);
    // The quads pushed constants of their own through the post layout, so the transform is pushed
    // again for the draws that follow.
    vk_push_transform(nullptr);
    return true;
}

void vk_end_dlight_shadow_pass() { EndAtlasPass(kPassDlightShadow, vk.dlight); }

void vk_end_csm_shadow_pass() { EndAtlasPass(kPassCsmShadow, vk.csm); }
