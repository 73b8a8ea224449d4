#include "renderer/rtx/resources/depth_rules.h"

rtx_depth_plan rtx_plan_scene_depth(const rtx_depth_inputs& inputs) {
    // Depth is read at all only from a single-sample scene of the chain, in a format that can be sampled.
    if (!inputs.chain || !inputs.single_sample || !inputs.sampleable) return {};
    return {.copy = inputs.depth_fade || inputs.cel_world || inputs.liquid >= 1,
            .view = inputs.global_fog || inputs.underwater,
            .fog_pass = inputs.global_fog};
}
