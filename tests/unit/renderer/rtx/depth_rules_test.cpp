#include <gtest/gtest.h>

#include "renderer/rtx/resources/depth_rules.h"

namespace {

constexpr rtx_depth_inputs kEverything = {.chain = true,
                                          .single_sample = true,
                                          .sampleable = true,
                                          .bound_set_limit = 8,
                                          .liquid = 1,
                                          .depth_fade = true,
                                          .cel_world = true,
                                          .global_fog = true,
                                          .underwater = true};

struct DepthCase {
    const char* what;
    rtx_depth_inputs inputs;
    bool copy_readers, copy, view, fog_pass;
};

rtx_depth_inputs With(void (*change)(rtx_depth_inputs&)) {
    rtx_depth_inputs inputs = kEverything;
    change(inputs);
    return inputs;
}

TEST(RtxDepthRules, EachReaderGetsTheCopyOrTheViewAndNothingWithoutASingleSampleChain) {
    const DepthCase cases[] = {
        {"every feature", kEverything, true, true, true, true},
        {"multisampled scene", With([](rtx_depth_inputs& in) { in.single_sample = false; }), false, false, false,
         false},
        {"no off-screen chain", With([](rtx_depth_inputs& in) { in.chain = false; }), false, false, false, false},
        {"depth not sampleable", With([](rtx_depth_inputs& in) { in.sampleable = false; }), false, false, false, false},
        {"fog alone",
         {.chain = true, .single_sample = true, .sampleable = true, .bound_set_limit = 8, .global_fog = true},
         false,
         false,
         true,
         true},
        {"underwater alone",
         {.chain = true, .single_sample = true, .sampleable = true, .bound_set_limit = 8, .underwater = true},
         false,
         false,
         true,
         false},
        {"liquids alone",
         {.chain = true, .single_sample = true, .sampleable = true, .bound_set_limit = 8, .liquid = 1},
         false,
         true,
         false,
         false},
        {"depth fade with two bound sets",
         {.chain = true, .single_sample = true, .sampleable = true, .bound_set_limit = 2, .depth_fade = true},
         false,
         true,
         false,
         false},
        {"world outline",
         {.chain = true, .single_sample = true, .sampleable = true, .bound_set_limit = 3, .cel_world = true},
         true,
         true,
         false,
         false},
    };
    for (const DepthCase& c : cases) {
        const rtx_depth_plan plan = rtx_plan_scene_depth(c.inputs);
        EXPECT_EQ(plan.copy_readers, c.copy_readers) << c.what;
        EXPECT_EQ(plan.copy, c.copy) << c.what;
        EXPECT_EQ(plan.view, c.view) << c.what;
        EXPECT_EQ(plan.fog_pass, c.fog_pass) << c.what;
    }
}

}  // namespace
