#include "renderer/rtx/resources/depth_rules.h"

rtx_depth_plan rtx_plan_scene_depth(const rtx_depth_inputs& inputs) {
    // Depth is read at all only from a single-sample scene of the chain, in a format that can be sampled.
    if (!inputs.chain || !inputs.single_sample || !inputs.sampleable) return {};
    return {.copy = inputs.depth_fade || inputs.cel_world || inputs.liquid >= 1,
            .view = inputs.global_fog || inputs.underwater,
            .fog_pass = inputs.global_fog};
}

rtx_depth_fade_outcome rtx_depth_fade_outcome_for(bool stage_can_fade, bool view_can_fade, float near_distance,
                                                  float far_distance) {
    if (!stage_can_fade) return rtx_depth_fade_outcome::kUntouched;
    if (!view_can_fade) return rtx_depth_fade_outcome::kViewCannotFade;
    // The fade divides the far distance by the near one.
    if (near_distance <= 0.0f || near_distance >= far_distance) return rtx_depth_fade_outcome::kNearPlaneOutOfRange;
    return rtx_depth_fade_outcome::kFades;
}
