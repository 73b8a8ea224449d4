/*
 * Draws the refraction and the sheen of liquid batches, with a program and uniform block of their
 * own. RB_CaptureLiquidSnapshot interrupts the main pass to copy the scene and marks the copy
 * available; RB_DrawLiquidSurface then runs before the batch's stages to refract that copy, and
 * after them for the sheen. The capture must come first, since the refraction is skipped without a
 * copy, while the sheen only loses its reflection of the scene. RB_LiquidEligible guards both
 * draws by batch, settings and view.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "base/math/scalar.h"
#include "renderer/common/capture/cube_map.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/liquid_contents.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/draw_rules.h"
#include "renderer/vulkan/draw/effects.h"
#include "renderer/vulkan/draw/tess_draw.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/module/hooks.h"

// Water, slime and lava bend the scene behind them before their stages, from a copy of the scene taken once a frame
// before the first liquid, and lay a rippling sheen over them after.

namespace {

/// The block of the liquid programs, in the place of the stage block.
struct LiquidUniforms {
    Vec4 eye_pos;
    /// x time in seconds, y warp strength, z pass strength, w 1 / render width.
    Vec4 liquid_params;
    /// x the kind's strength, y impulse count, z 1 / render height, w 1 in the refraction pass.
    Vec4 liquid_info;
    // In each, xyz is the centre in the entity's space and w the present radius of the ring.
    std::array<Vec4, kMaxLiquidImpulses> liquid_impulse;
    // Packed four to a vector: the impulse with index 5 has its amplitude in y of the second
    // vector.
    std::array<Vec4, kMaxLiquidImpulses / 4> liquid_amplitude;
    // The tint of the kind in xyz; w is how much of the snapshot is reflected, 0 without one.
    Vec4 liquid_reflect;
    // x is 1 when the depth texture is bound.
    Vec4 liquid_depth;
    std::array<float, 16> liquid_mvp;
};
// The members apart from the impulses take 144 bytes and each impulse takes 20, so eight of them
// make 304. The block must fit in a UBO because it is pushed as one.
static_assert(sizeof(LiquidUniforms) == 304 && sizeof(LiquidUniforms) <= sizeof(UBO));

/// The waves repeat after 40 pi seconds.
constexpr double kTimeWrap = 40 * kPiDouble;
// Warp sizes are given in pixels at this height and scaled to the real one, so the effect covers
// the same share of the picture at any resolution.
constexpr float kReferenceHeight = 1080;
constexpr float kWarpPixels = 12;
constexpr float kMostWarpScale = 2;
constexpr float kRippleScale = 10;
constexpr float kSnapshotReflection = 0.85f;
constexpr uint32_t kLiquidMask = GEOM_POSITION | GEOM_NORMAL;
constexpr float kMillisecondsPerSecond = 1000;

// The copy must wait for these stages, and the resumed main pass runs them again, so they stand on
// both sides of the barrier.
constexpr VkPipelineStageFlags kSceneStages = VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT |
                                              VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT |
                                              VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
constexpr VkAccessFlags kSceneWrites =
    VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;
constexpr VkAccessFlags kSceneUses =
    VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_READ_BIT | VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT |
    VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT;

// A view in a window of its own, smaller than the target, gets no liquid effects.
bool ViewCoversRenderArea() {
    const PixelRect& viewport = backEnd.view.viewport;
    return viewport.x == 0 && viewport.y == 0 && uint32_t(viewport.width) == vk.render_width &&
           uint32_t(viewport.height) == vk.render_height;
}

bool LiquidsShowInView() {
    // One of the two effects is enough here; RB_DrawLiquidSurface checks the setting of its own
    // pass.
    if (r_liquid->integer <= 0 || (r_liquidRefraction->value <= 0 && r_liquidReflection->value <= 0)) return false;
    if (!vk.fbo || !vk.liquidSnapshot.color_descriptor) return false;
    if (!backEnd.scene.HasWorld() || backEnd.view.IsThroughPortal() || display.config.stereo) return false;
    return !cubeMapCapture.active && vk.pass_kind == kPassMain && ViewCoversRenderArea();
}

// A height of 2160 gives 2 and 720 gives about 0.67; an unset height gives 1.
float RenderHeightScale() {
    const float h = float(vk.render_height) / kReferenceHeight;
    return vk.render_height < 1 ? 1.0f : h;
}

/// The impacts that still ring, in the entity's space.
int GatherImpulses(LiquidUniforms& block, float scale) {
    int count = 0;
    for (const LiquidRipple& ripple : backEnd.scene.ripples) {
        // Ripples beyond the room in the block are left out, in list order and not by strength.
        if (count == kMaxLiquidImpulses) break;
        const int age = backEnd.scene.time - ripple.time;
        // A ripple dated after the scene's time is skipped like one that has died out, which keeps
        // the fade between 0 and 1.
        if (ripple.radius <= 0 || ripple.amplitude <= 0 || age < 0 || age >= kLiquidImpulseLifeMs) continue;
        const float seconds = float(age) / kMillisecondsPerSecond;
        block.liquid_impulse[size_t(count)] =
            Vec4::From(backEnd.orientation.FromWorld(ripple.origin), ripple.radius + seconds * kLiquidRingSpeed);
        // Fades linearly over the ripple's life while the ring widens: at half its life an
        // amplitude of 1, with the setting and the scale at 1, comes to 0.5 * 10 = 5.
        const float fade = 1 - seconds / (float(kLiquidImpulseLifeMs) / kMillisecondsPerSecond);
        block.liquid_amplitude[size_t(count / 4)][size_t(count % 4)] =
            fade * r_liquidRipples->value * ripple.amplitude * kRippleScale * scale;
        count++;
    }
    return count;
}

}  // namespace

// Judges a shader without a batch or a view. The sort is the shader's own, opacity is that of the
// shader drawn in its place, and the contents of either may make it a liquid.
bool R_ShaderUsesLiquidEffect(const Shader& shader) {
    const Shader& drawn = shader.Drawn();
    return shader.sort >= kSortFog && R_ShaderIsPlainOpaque(drawn) &&
           R_LiquidContentsMatch(drawn.contentFlags | shader.contentFlags, r_liquid->integer);
}

bool RB_LiquidEligible() {
    // Most batches sort before the liquids: that test, on the batch alone, comes first.
    if (tess.sort < kSortFog || tess.indexCount == 0 || tess.vertexCount == 0) return false;
    // Must precede the opacity test, which dereferences the shader.
    if (!tess.shader || tess.shader->stages.empty()) return false;
    if (!R_LiquidContentsMatch(tess.contentFlags, r_liquid->integer)) return false;
    return R_ShaderIsPlainOpaque(*tess.shader) && LiquidsShowInView();
}

// Returns true when a copy is ready, at once if it was taken before. Every refusal comes before
// the main pass is ended, so on false that pass is still running undisturbed.
bool RB_CaptureLiquidSnapshot() {
    if (vk.liquidSnapshot.available) return true;
    if (r_liquid->integer <= 0 || !vk.fbo || !vk.post.liquid_snapshot_pipeline) return false;
    if (!vk.liquidSnapshot.source_descriptor || !vk.liquidSnapshot.color_descriptor) return false;
    if (!vk.render_pass.liquid_snapshot || !vk.framebuffers.liquid_snapshot || vk.pass_kind != kPassMain) return false;

    // The main pass must end before its image can be sampled as a texture.
    vk_end_render_pass();
    const VkCommandBuffer command_buffer = vk.cmd->command_buffer;
    // Makes the scene's colour and depth writes visible to the copy's shader, and to the main pass
    // when it takes up the same attachments again.
    const VkMemoryBarrier barrier = {
        .sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER, .srcAccessMask = kSceneWrites, .dstAccessMask = kSceneUses};
    vkCmdPipelineBarrier(command_buffer, kSceneStages, kSceneStages | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT, 0, 1,
                         &barrier, 0, nullptr, 0, nullptr);
    vk.pass_kind = kPassLiquidSnapshot;
    // The old size is read before it is overwritten: a snapshot 960 wide of a 1920 wide scene
    // gives a scale of 0.5. Putting the size and pass kind back is left to
    // vk_resume_main_render_pass.
    const uint32_t width = vk.render_width, height = vk.render_height;
    vk.render_scale_x = float(vk.liquid_width) / float(width);
    vk.render_scale_y = float(vk.liquid_height) / float(height);
    vk.render_width = vk.liquid_width;
    vk.render_height = vk.liquid_height;
    vk_begin_render_pass(vk.render_pass.liquid_snapshot, vk.framebuffers.liquid_snapshot, false, vk.liquid_width,
                         vk.liquid_height);
    vkCmdBindPipeline(command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, vk.post.liquid_snapshot_pipeline);
    vkCmdBindDescriptorSets(command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, vk.pipeline_layout_post_process, 0, 1,
                            &vk.liquidSnapshot.source_descriptor, 0, nullptr);
    vkCmdDraw(command_buffer, 4, 1, 0, 0);
    vk_end_render_pass();
    vk_resume_main_render_pass();
    // The pipeline was bound directly, past the record of what is bound. Forgetting it and the
    // depth range makes the next draw set both anew.
    vk.cmd->bound_pipeline = VK_NULL_HANDLE;
    vk.cmd->depth_range = vk_depth_range::kNone;
    vk.liquidSnapshot.available = true;
    backEnd.frame.liquidDrawn = true;
    return true;
}

// Draws one of the two passes over the current batch: refraction when before is true, sheen
// otherwise. A setting of 0 or less turns its pass off; if the setting does not exist, refraction
// runs at full strength and the sheen at 0.
void RB_DrawLiquidSurface(bool before) {
    if (!RB_LiquidEligible()) return;
    const CvarRecord* setting = before ? r_liquidRefraction : r_liquidReflection;
    if ((setting && setting->value <= 0) || (before && !vk.liquidSnapshot.available)) return;
    const float strength = setting ? B_ClampFloat(0, 1, setting->value) : (before ? 1.0f : 0.0f);

    const float h = RenderHeightScale();
    const vk_liquid_kind kind = vk_liquid_kind_of(tess.contentFlags);
    LiquidUniforms liquid{};
    liquid.eye_pos = Vec4::From(backEnd.orientation.viewOrigin, 0);
    const float warp = r_liquidWarpScale ? B_ClampFloat(0, kMostWarpScale, r_liquidWarpScale->value) : 0.0f;
    // The hook decides whether the pass strength also lowers the waves. At a height of 2160,
    // strength 0.5 and warp scale 1, the warp is 12 pixels with it and 24 without.
    const float waves = vk_hooks().liquid_waves_by_pass_strength ? h * strength : h;
    // The time is wrapped in double precision before it is narrowed, so the waves stay smooth in a
    // long session: 10000 seconds become about 72.6.
    liquid.liquid_params = {float(std::fmod(backEnd.scene.seconds, kTimeWrap)), warp * kWarpPixels * waves, strength,
                            1.0f / float(vk.render_width)};
    // Rings disturb the refraction pass alone; the sheen is given a count of 0.
    const int impulses = before && r_liquidRipples->value > 0 ? GatherImpulses(liquid, waves) : 0;
    liquid.liquid_info = {kind.factor, float(impulses), 1.0f / float(vk.render_height), before ? 1.0f : 0.0f};
    liquid.liquid_reflect = Vec4::From(kind.tint, vk.liquidSnapshot.available ? kSnapshotReflection : 0.0f);
    // One answer sets both the flag in the block and the descriptor below, so the flag is never 1
    // with a null texture.
    const bool depth = vk_depth_texture_available();
    liquid.liquid_depth = {depth ? 1.0f : 0.0f, 0, 0, 0};
    vk_compute_mvp(liquid.liquid_mvp.data());

    // The remaining 64 bytes of the stage block stay zero.
    UBO block{};
    std::memcpy(&block, &liquid, sizeof liquid);
    if (vk_push_stage_uniforms(block) < 0) return;
    vk_material_descriptors material;
    vk_clear_material_record(material);
    vk_set_material_descriptor(material, kSlotTexture0, vk.liquidSnapshot.color_descriptor);
    vk_set_material_descriptor(material, kSlotTexture1, depth ? vk.depth_fade_descriptor : VK_NULL_HANDLE);
    vk_bind_material_descriptors(material);
    const Shader& shader = *tess.shader;
    vk_set_pipeline(vk.standard_pipelines.liquid[size_t(shader.cullType)][shader.polygonOffset ? 1 : 0]
                                                [backEnd.view.IsMirrored() ? 1 : 0]);
    vk_upload_tess_indexes();
    vk_upload_tess_geometry(kLiquidMask);
    vk_draw_tess(vk_batch.draw_depth_range, true);
}
