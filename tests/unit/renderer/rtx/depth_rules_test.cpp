#include <gtest/gtest.h>

#include "renderer/rtx/resources/depth_rules.h"

namespace {

/// A single-sample scene of the off-screen chain in a depth format that can be sampled, with no reader yet.
constexpr rtx_depth_inputs kReadable = {.chain = true, .single_sample = true, .sampleable = true};

struct DepthCase {
    const char* what;
    void (*change)(rtx_depth_inputs&);
    bool copy, view, fog_pass;
};

void EveryReader(rtx_depth_inputs& in) {
    in.liquid = 1;
    in.depth_fade = in.cel_world = in.global_fog = in.underwater = true;
}

TEST(RtxDepthRules, EachReaderGetsTheCopyOrTheViewAndNothingWithoutASingleSampleChain) {
    const DepthCase cases[] = {
        {"every reader", EveryReader, true, true, true},
        {"multisampled scene",
         [](rtx_depth_inputs& in) {
             EveryReader(in);
             in.single_sample = false;
         },
         false, false, false},
        {"no off-screen chain",
         [](rtx_depth_inputs& in) {
             EveryReader(in);
             in.chain = false;
         },
         false, false, false},
        {"depth not sampleable",
         [](rtx_depth_inputs& in) {
             EveryReader(in);
             in.sampleable = false;
         },
         false, false, false},
        {"fog alone", [](rtx_depth_inputs& in) { in.global_fog = true; }, false, true, true},
        {"underwater alone", [](rtx_depth_inputs& in) { in.underwater = true; }, false, true, false},
        {"liquids alone", [](rtx_depth_inputs& in) { in.liquid = 1; }, true, false, false},
        {"depth fade alone", [](rtx_depth_inputs& in) { in.depth_fade = true; }, true, false, false},
        {"world outline alone", [](rtx_depth_inputs& in) { in.cel_world = true; }, true, false, false},
        {"no reader", [](rtx_depth_inputs&) {}, false, false, false},
    };
    for (const DepthCase& c : cases) {
        rtx_depth_inputs inputs = kReadable;
        c.change(inputs);
        const rtx_depth_plan plan = rtx_plan_scene_depth(inputs);
        EXPECT_EQ(plan.copy, c.copy) << c.what;
        EXPECT_EQ(plan.view, c.view) << c.what;
        EXPECT_EQ(plan.fog_pass, c.fog_pass) << c.what;
    }
}

}  // namespace
