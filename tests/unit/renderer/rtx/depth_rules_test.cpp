/*
 * Checks two pure rules about scene depth through tables: which of copy, view and fog pass a set
 * of depth readers calls for, and what becomes of a shader stage that wants to fade by depth. The
 * planning cases start from a scene whose depth is readable but has no reader, then switch readers
 * on or conditions off.
 */
#include <gtest/gtest.h>

#include "renderer/rtx/resources/depth_rules.h"

namespace {

/// A single-sample scene of the off-screen chain in a depth format that can be sampled, with no reader yet.
constexpr rtx_depth_inputs kReadable = {.chain = true, .single_sample = true, .sampleable = true};

struct DepthCase {
    const char* what;
    // Applied to a copy of kReadable, so a case states just what differs from a readable scene
    // without readers.
    void (*change)(rtx_depth_inputs&);
    bool copy, view, fog_pass;
};

// Switches on all five readers. The refusal cases call this first and then withdraw one condition,
// so an empty plan can be put down to that condition and not to a lack of readers.
void EveryReader(rtx_depth_inputs& in) {
    in.liquid = 1;
    in.depth_fade = in.cel_world = in.global_fog = in.underwater = true;
}

TEST(RtxDepthRules, EachReaderGetsTheCopyOrTheViewAndNothingWithoutASingleSampleChain) {
    // Liquids, depth fade and the world outline ask for the copy; fog and underwater ask for the
    // view, and fog also for its own pass. All three answers are false as soon as the chain, the
    // single-sample scene or the sampleable format is missing.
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

TEST(RtxDepthRules, DepthFadeLeavesAStageThatCannotFadeAloneAndRefusesANearPlaneBeyondTheFar) {
    using Outcome = rtx_depth_fade_outcome;
    struct FadeCase {
        const char* what;
        bool stage, view;
        float near_distance, far_distance;
        Outcome outcome;
    };
    // The order of the checks shows where several conditions fail at once: the stage comes first,
    // then the view, then the near plane. So a near plane of 0 yields kViewCannotFade when the
    // view cannot fade. The near distance must lie strictly between 0 and the far one: 2047 of
    // 2048 fades, 2048 of 2048 does not.
    constexpr FadeCase kCases[] = {
        {"fades", true, true, 4.0f, 2048.0f, Outcome::kFades},
        {"stage cannot, whatever the view", false, true, 4.0f, 2048.0f, Outcome::kUntouched},
        {"stage cannot, nor the view", false, false, 0.0f, 2048.0f, Outcome::kUntouched},
        {"view cannot", true, false, 4.0f, 2048.0f, Outcome::kViewCannotFade},
        {"view cannot, near plane out of range", true, false, 0.0f, 2048.0f, Outcome::kViewCannotFade},
        {"near plane at zero", true, true, 0.0f, 2048.0f, Outcome::kNearPlaneOutOfRange},
        {"near plane behind the eye", true, true, -1.0f, 2048.0f, Outcome::kNearPlaneOutOfRange},
        {"near plane at the far one", true, true, 2048.0f, 2048.0f, Outcome::kNearPlaneOutOfRange},
        {"near plane beyond the far one", true, true, 4096.0f, 2048.0f, Outcome::kNearPlaneOutOfRange},
        {"near plane just in front of the far one", true, true, 2047.0f, 2048.0f, Outcome::kFades},
    };
    for (const FadeCase& c : kCases) {
        EXPECT_EQ(rtx_depth_fade_outcome_for(c.stage, c.view, c.near_distance, c.far_distance), c.outcome) << c.what;
    }
}

}  // namespace
