/*
 * Connects the depth rules to the live settings and device state, and hands the result to the
 * renderer as a table of callbacks and names. Each callback works out the plan anew, so its answer
 * follows the settings at the time of the call.
 */
#include "renderer/rtx/resources/depth_targets.h"

#include "renderer/common/settings/cvars.h"
#include "renderer/rtx/post/compositors.h"
#include "renderer/rtx/resources/depth_rules.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/resources/render_targets.h"

namespace {

// A setting that is not registered counts as off.
bool On(const CvarRecord* setting) { return setting && setting->integer != 0; }

// With the chain in use, no multisampling and a sampleable format, r_globalFog alone gives the
// view and the fog pass but no copy.
rtx_depth_plan Plan() {
    return rtx_plan_scene_depth({.chain = vk.fbo,
                                 .single_sample = !vk.msaa,
                                 .sampleable = vk_depth_format_sampleable(),
                                 .liquid = R_CvarIntegerOr(r_liquid, 0),
                                 .depth_fade = On(r_depthFade),
                                 .cel_world = On(r_celShadingWorld),
                                 .global_fog = On(r_globalFog),
                                 .underwater = On(r_underwater)});
}

}  // namespace

vk_scene_depth_rules rtx_scene_depth_rules() {
    return {.copy_wanted = [] { return Plan().copy; },
            .view_wanted = [] { return Plan().view; },
            .fog_pass_wanted = [] { return Plan().fog_pass; },
            .copy_name = "liquid depth snapshot",
            .copy_descriptor_name = "liquid depth descriptor",
            .compositor_name = "RTX",
            .draw_global_fog = rtx_draw_global_fog,
            .copy_for_primary_view_only = true};
}
