// The table of registered pipeline definitions, their pipelines per pass variant, and binding them.

#include <algorithm>

#include "renderer/common/engine/services.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/pipelines/pipeline_rules.h"
#include "renderer/vulkan/resources/draw_area.h"

namespace {

/// The depth bias of a kind of shadow pass: each setting's range, and what stands in for a missing one.
struct ShadowBiasRule {
    // Settings are clamped to the range from 0 to these maxima before the sign is applied, so a
    // negative setting gives no bias instead of a reversed one.
    float max_constant;
    float max_slope;
    float default_constant;
    float default_slope;
};
constexpr ShadowBiasRule kDlightShadowBias = {64.0f, 8.0f, 1.0f, 1.0f};
constexpr ShadowBiasRule kCsmShadowBias = {64.0f, 8.0f, 1.5f, 1.5f};

/// The dynamic-light and spotlight atlases hold reversed depth, so their bias pulls towards the far plane.
void ApplyShadowBias(vk_pass_kind variant) {
    // With this entry point unloaded, shadow pipelines are still bound and only the bias goes
    // unset.
    if (!vkCmdSetDepthBias) return;
    const bool sun = variant == kPassCsmShadow;
    const ShadowBiasRule& rule = sun ? kCsmShadowBias : kDlightShadowBias;
    const CvarRecord* constant_cvar = sun ? r_csmCasterDepthBias : r_dlightShadowCasterDepthBias;
    const CvarRecord* slope_cvar = sun ? r_csmCasterSlopeBias : r_dlightShadowCasterSlopeBias;
    const float constant = std::clamp(R_CvarValueOr(constant_cvar, rule.default_constant), 0.0f, rule.max_constant);
    const float slope = std::clamp(R_CvarValueOr(slope_cvar, rule.default_slope), 0.0f, rule.max_slope);
    // A constant setting of 100 is clamped to 64 and passed as 64 for the sun pass, but as -64 for
    // the other shadow passes.
    const float sign = sun ? 1.0f : -1.0f;
    vkCmdSetDepthBias(vk.cmd->command_buffer, sign * constant, 0.0f, sign * slope);
}

vk_pass_kind CurrentVariant() {
    // The null test comes first because a null current pass would otherwise compare equal to a
    // main_load that was never made.
    const bool main_load = vk_hooks().main_load_variant && vk.render_pass.main_load &&
                           vk_current_render_pass() == vk.render_pass.main_load;
    return vk_pipeline_variant(vk.pass_kind, main_load);
}

// Leaves the definition alone and nulls each handle, so vk_gen_pipeline can build the variant
// again under the same index.
void DestroyVariants(vk_pipeline_slot& slot) {
    for (VkPipeline& pipeline : slot.variants) {
        if (!pipeline) continue;
        vkDestroyPipeline(vk.device, pipeline, nullptr);
        pipeline = VK_NULL_HANDLE;
        --vk.pipeline_handles;
    }
}

}  // namespace

// Returns the index of an equal definition at or above `first`, else appends one. An equal
// definition below `first` is not seen and gets a second slot. When a match is found, build_now
// has no effect.
vk_pipeline_index alloc_pipeline(uint32_t first, const vk_pipeline_def& def, bool build_now) {
    for (uint32_t i = first; i < vk.pipelines_count; ++i) {
        if (vk.pipelines[i].def == def) return i;
    }
    if (vk.pipelines_count >= MAX_VK_PIPELINES) R_Drop("alloc_pipeline: MAX_VK_PIPELINES reached");
    const vk_pipeline_index index = vk.pipelines_count++;
    vk.pipelines[index] = {def, {}};
    if (build_now) vk_gen_pipeline(index);
    return index;
}

// Builds on first use, one handle per pass variant. A variant that is still null is tried again on
// the next call.
VkPipeline vk_gen_pipeline(vk_pipeline_index index) {
    if (index >= vk.pipelines_count) R_Fatal("%s(%i): NULL pipeline", "vk_gen_pipeline", int(index));
    const vk_pass_kind variant = CurrentVariant();
    vk_pipeline_slot& slot = vk.pipelines[index];
    if (!slot.variants[variant]) slot.variants[variant] = create_pipeline(slot.def, variant, index);
    return slot.variants[variant];
}

// Unlike vk_gen_pipeline, an index out of range is tolerated here and gives a zeroed definition.
void vk_get_pipeline_def(vk_pipeline_index index, vk_pipeline_def& def) {
    def = index < vk.pipelines_count ? vk.pipelines[index].def : vk_pipeline_def{};
}

void vk_set_pipeline(vk_pipeline_index index) {
    const VkPipeline pipeline = vk_gen_pipeline(index);
    if (pipeline != vk.cmd->bound_pipeline) {
        vkCmdBindPipeline(vk.cmd->command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
        vk.cmd->bound_pipeline = pipeline;
    }
    // Set on every call, even when the bind was skipped, so a changed bias setting takes effect at
    // the next draw setup.
    if (vk_is_shadow_pass(vk.pass_kind)) ApplyShadowBias(vk.pass_kind);
    if (vk_pipeline_state_bits(vk.pipelines[index].def) & kStateDepthWrite) vk_depth_written = true;
}

// Without clear_definitions the indices held elsewhere stay valid and their pipelines are rebuilt
// on demand; with it, every index is void.
void vk_release_pipelines(bool clear_definitions) {
    for (uint32_t i = 0; i < vk.pipelines_count; ++i) DestroyVariants(vk.pipelines[i]);
    if (clear_definitions) {
        std::fill(vk.pipelines.begin(), vk.pipelines.end(), vk_pipeline_slot{});
        vk.pipelines_count = 0;
        vk.pipelines_world_base = 0;
    }
    vk_destroy_post_pipelines();
}

void vk_release_world_pipelines() {
    for (uint32_t i = vk.pipelines_world_base; i < vk.pipelines_count; ++i) {
        DestroyVariants(vk.pipelines[i]);
        vk.pipelines[i] = {};
    }
    // With a base of 200 and a count of 260, slots 200 to 259 are emptied and the count returns to
    // 200. The minimum keeps the count from growing when the base lies above it.
    vk.pipelines_count = std::min(vk.pipelines_count, vk.pipelines_world_base);
}

void vk_push_transform(const float* matrix) {
    constexpr int kMatrixFloats = 16;
    // Declared outside the branch because `matrix` may point at it until the push below.
    float transform[kMatrixFloats];
    if (!matrix) {
        vk_compute_mvp(transform);
        matrix = transform;
    }
    vkCmdPushConstants(vk.cmd->command_buffer, vk.pipeline_layout, VK_SHADER_STAGE_VERTEX_BIT, 0, kTransformPushSize,
                       matrix);
    vk.stats.push_size += kTransformPushSize;
}
