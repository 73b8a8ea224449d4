/*
 * Tests the rules that trade quality for frame time, fed with made-up timings instead of a device.
 * A measured frame time moves the budget scale and the trace resolution held in RtBudgetState,
 * while presets and bounds limit both. The remaining tests cover the choice of timing source, when
 * statistics are due and how upload ranges are rounded. Calls on one state build on each other, so
 * their order matters.
 */
#include "renderer/rtx/raytrace/budget_rules.h"

#include <gtest/gtest.h>

#include "renderer/rtx/raytrace/upload_rules.h"

namespace {

constexpr uint64_t kMiB = 1024 * 1024;

RtBudgetSettings Adaptive() {
    RtBudgetSettings settings;
    settings.adaptive_budget = true;
    return settings;
}

TEST(AdaptiveBudget, HoldsAtTheTargetAndFallsToTheBoundWhenSlow) {
    const RtBudgetSettings settings = Adaptive();
    RtBudgetState state;
    rtx_update_adaptive_scale(settings, 12.0f, &state);
    EXPECT_FLOAT_EQ(state.adaptive_scale, 1.0f);

    // At 24 ms each frame takes off 0.18: 1, 0.82, 0.64, 0.46. The next step would give 0.28 and
    // is held at the lower bound, 0.45.
    const float expected[] = {0.82f, 0.64f, 0.46f, 0.45f, 0.45f};
    for (float scale : expected) {
        rtx_update_adaptive_scale(settings, 24.0f, &state);
        EXPECT_NEAR(state.adaptive_scale, scale, 1e-5f);
    }
    // A fast frame climbs back, never past the upper bound.
    for (int frame = 0; frame < 100; ++frame) rtx_update_adaptive_scale(settings, 1.0f, &state);
    EXPECT_FLOAT_EQ(state.adaptive_scale, 1.25f);
    // Nothing measured: the scale holds.
    rtx_update_adaptive_scale(settings, 0.0f, &state);
    EXPECT_FLOAT_EQ(state.adaptive_scale, 1.25f);

    // With the adaptive budget off the scale returns to 1 at once, rather than staying at the 1.25
    // it had climbed to.
    RtBudgetSettings off;
    rtx_update_adaptive_scale(off, 24.0f, &state);
    EXPECT_FLOAT_EQ(state.adaptive_scale, 1.0f);
}

TEST(AdaptiveBudget, PresetsFixTargetBoundsAndBuildBudget) {
    RtBudgetSettings settings = Adaptive();
    settings.quality_preset = 2;
    // With a preset chosen, neither this target nor the build budget below is used: the results
    // are 13.8 ms and 96 MiB.
    settings.target_frame_ms = 40.0f;
    settings.build_budget_mb = 1000;
    EXPECT_FLOAT_EQ(rtx_target_frame_ms(settings), 13.8f);
    EXPECT_FLOAT_EQ(rtx_budget_bounds(settings).low, 0.45f);
    EXPECT_FLOAT_EQ(rtx_resolution_bounds(settings).high, 0.95f);
    EXPECT_EQ(rtx_build_budget_bytes(settings, 1.0f), 96 * kMiB);
    // The scale 0.1 is first raised to the bound 0.45. 96 * 0.45 = 43.2 is then cut to whole
    // mebibytes, 43.
    EXPECT_EQ(rtx_build_budget_bytes(settings, 0.1f), uint64_t(96 * 0.45f) * kMiB);
    settings.adaptive_budget = false;
    EXPECT_EQ(rtx_build_budget_bytes(settings, 0.1f), 96 * kMiB);

    RtBudgetSettings own;
    own.quality_preset = 9;  // clamped to ultra
    EXPECT_FLOAT_EQ(rtx_target_frame_ms(own), 8.3f);
    own.quality_preset = 0;
    // Preset 0 uses the settings' own values. The upper budget bound cannot go below 1, so 0.5
    // becomes 1 and the pair stays in order.
    own.budget_min_scale = 0.9f;
    own.budget_max_scale = 0.5f;  // clamped to 1
    EXPECT_FLOAT_EQ(rtx_budget_bounds(own).low, 0.9f);
    EXPECT_FLOAT_EQ(rtx_budget_bounds(own).high, 1.0f);
    // Resolution bounds given in reverse are swapped, unlike the budget bounds above.
    own.resolution_min_scale = 0.9f;
    own.resolution_max_scale = 0.3f;
    EXPECT_FLOAT_EQ(rtx_resolution_bounds(own).low, 0.3f);
    EXPECT_FLOAT_EQ(rtx_resolution_bounds(own).high, 0.9f);
    EXPECT_EQ(rtx_build_budget_bytes(own, 1.0f), 0u);
    own.build_budget_mb = 9000;
    // The custom budget is capped at 4096 MiB.
    EXPECT_EQ(rtx_build_budget_bytes(own, 1.0f), 4096 * kMiB);
}

TEST(DynamicResolution, FollowsItsTargetAtTheRateAndSizesTheTrace) {
    RtBudgetSettings settings;
    settings.dynamic_resolution = true;
    RtBudgetState state;
    rtx_update_adaptive_scale(settings, 24.0f, &state);
    EXPECT_NEAR(state.resolution_target, 0.82f, 1e-5f);
    // The current scale covers 8% of the way to its target each frame: the gap is 0.18, so it
    // moves by 0.0144 to 0.9856. This avoids sudden jumps in trace size.
    EXPECT_NEAR(state.resolution_current, 1.0f - 0.18f * 0.08f, 1e-5f);
    // The budget scale stays 1 with the adaptive budget off, though the resolution moves.
    EXPECT_FLOAT_EQ(state.adaptive_scale, 1.0f);
    // Nothing measured: the target goes to the upper bound.
    rtx_update_adaptive_scale(settings, 0.0f, &state);
    EXPECT_FLOAT_EQ(state.resolution_target, 1.0f);

    const RtTraceSize full = rtx_trace_size(settings, 0.6f, 1920, 1080);
    EXPECT_EQ(full.width, 1152u);
    EXPECT_EQ(full.height, 648u);
    EXPECT_FLOAT_EQ(full.scale, 0.6f);
    // 0.6 of a pixel is held at 1. The reported scale is that of the final size, 1, not the 0.6
    // asked for.
    const RtTraceSize tiny = rtx_trace_size(settings, 0.6f, 1, 1);
    EXPECT_EQ(tiny.width, 1u);
    EXPECT_EQ(tiny.height, 1u);
    EXPECT_FLOAT_EQ(tiny.scale, 1.0f);
    // Below the lower bound the scale is held at it; off, the trace is the video size.
    EXPECT_EQ(rtx_trace_size(settings, 0.1f, 1000, 500).width, 600u);
    settings.dynamic_resolution = false;
    // A height of 0 becomes 1 even with scaling off, so the trace size is never empty.
    EXPECT_EQ(rtx_trace_size(settings, 0.6f, 1920, 0).height, 1u);
    EXPECT_EQ(rtx_trace_size(settings, 0.6f, 1920, 1080).width, 1920u);

    rtx_update_adaptive_scale(settings, 24.0f, &state);
    // Switching the feature off restores full resolution at once, without the gradual approach.
    EXPECT_FLOAT_EQ(state.resolution_current, 1.0f);
}

TEST(FrameTiming, MeasuredTimeElapsedAndPrintRhythm) {
    EXPECT_FLOAT_EQ(rtx_measured_frame_ms(1, 7.0f, 3.0f), 7.0f);
    // The first time is used only when it is selected and above zero; a selected timer with no
    // result yet falls back to the second.
    EXPECT_FLOAT_EQ(rtx_measured_frame_ms(1, 0.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(rtx_measured_frame_ms(0, 7.0f, 3.0f), 3.0f);
    EXPECT_DOUBLE_EQ(vk_rt_elapsed_ms(1000, 3500), 2.5);
    // An end before its start gives 0 instead of a negative or wrapped time.
    EXPECT_DOUBLE_EQ(vk_rt_elapsed_ms(3500, 1000), 0.0);

    struct Case {
        int mode, interval;
        bool stream;
        uint64_t frame;
        bool perf, stream_due;
    };
    // Mode 1 prints on multiples of the interval, such as 240 for 120, and on every frame when the
    // interval is 0. Modes 2 and 5 print every frame. The stream follows its own switch and the
    // interval, even in mode 0.
    constexpr Case kCases[] = {
        {2, 120, false, 7, true, false},    {1, 120, false, 7, false, false}, {1, 120, true, 240, true, true},
        {0, 120, false, 240, false, false}, {0, 120, true, 240, false, true}, {0, 120, true, 241, false, false},
        {1, 0, false, 5, true, false},      {5, 120, false, 3, true, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.interval << " " << c.frame);
        const RtStatsDue due = rtx_stats_due(c.mode, c.interval, c.stream, c.frame);
        EXPECT_EQ(due.perf, c.perf);
        EXPECT_EQ(due.stream, c.stream_due);
    }
}

TEST(Uploads, RangeIsWholeAtomsWithinTheAllocation) {
    struct Case {
        uint64_t length, buffer, allocation, atom;
        RtUploadCheck check;
        uint64_t range;
    };
    // With atoms of 64, a length of 100 rounds up to 128. An allocation of 112 cuts that to 112,
    // still covering the data, and atom 0 leaves 100. A refusal leaves the range at 0.
    constexpr Case kCases[] = {
        {100, 64, 256, 64, RtUploadCheck::kExceedsBuffer, 0},
        {100, 256, 256, 64, RtUploadCheck::kOk, 128},
        {100, 100, 112, 64, RtUploadCheck::kOk, 112},
        {100, 100, 100, 0, RtUploadCheck::kOk, 100},
        {100, 100, 64, 64, RtUploadCheck::kAllocationTooSmall, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.allocation);
        uint64_t range = 0;
        EXPECT_EQ(rtx_upload_range(c.length, c.buffer, c.allocation, c.atom, &range), c.check);
        EXPECT_EQ(range, c.range);
    }
}

}  // namespace
