#include "renderer/rtx/resources/depth_rules.h"

namespace {

/// The readers of the copy bind it as a set of their own after the uniform and texture sets.
constexpr int kCopyReaderSets = 2;

}  // namespace

rtx_depth_plan rtx_plan_scene_depth(const rtx_depth_inputs& inputs) {
    // Depth is read at all only from a single-sample scene of the chain, in a format that can be sampled.
    if (!inputs.chain || !inputs.single_sample || !inputs.sampleable) return {};
    const bool readers = inputs.depth_fade || inputs.cel_world;
    return {.copy_readers = readers && inputs.bound_set_limit > kCopyReaderSets,
            .copy = readers || inputs.liquid >= 1,
            .view = inputs.global_fog || inputs.underwater,
            .fog_pass = inputs.global_fog};
}
