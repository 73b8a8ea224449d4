/*
 * Checks the rules that carry ray-traced frames over time: when the accumulated history must be
 * thrown away, how exposure moves from frame to frame, and what is written into the blocks the
 * shaders read. Settings and camera go in by value and a decision or a filled block comes out,
 * with no device involved. Many inputs lie outside the allowed range on purpose, since the
 * functions are expected to clamp them before a shader sees them.
 */
#include "renderer/rtx/raytrace/temporal_rules.h"

#include "renderer/rtx/raytrace/dispatch_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

RtTemporalFrame StillFrame() {
    RtTemporalFrame frame{};
    // The order is origin, forward, right, up and the two half-angle tangents, the vertical one
    // last. The record test further down relies on right being (0, -1, 0) and on the 0.75.
    frame.camera = {{0, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 0, 1}, 1.0f, 0.75f};
    frame.scene_time_ms = 1000;
    return frame;
}

TEST(HistoryReset, CameraJumpsAndSceneChanges) {
    const RtTemporalFrame previous = StillFrame();
    struct Case {
        const char* what;
        // Each case alters a copy of the still frame and of the default settings, so a reset can
        // only come from what its own function changed.
        void (*change)(RtTemporalFrame&, RtTemporalSettings&);
        bool reset;
    };
    const Case kCases[] = {
        {"still", [](RtTemporalFrame&, RtTemporalSettings&) {}, false},
        {"turn of 61 degrees",
         [](RtTemporalFrame& f, RtTemporalSettings&) {
             // The previous view looks along x, so the cosine between the two directions is about
             // 0.48, low enough to count as a cut.
             const float angle = 61.0f * 3.14159265f / 180.0f;
             f.camera.forward = {std::cos(angle), std::sin(angle), 0};
         },
         true},
        {"move past the cut",
         [](RtTemporalFrame& f, RtTemporalSettings&) {
             f.camera.origin = {200, 0, 0};
         },
         true},
        {"move with no cut",
         [](RtTemporalFrame& f, RtTemporalSettings& s) {
             f.camera.origin = {200, 0, 0};
             // A cut distance of 0 turns the distance check off, so the same 200 units no longer
             // reset the history.
             s.camera_cut = 0;
         },
         false},
        {"zoom", [](RtTemporalFrame& f, RtTemporalSettings&) { f.camera.tan_half_fov_y += 0.02f; }, true},
        {"time jump, unchecked", [](RtTemporalFrame& f, RtTemporalSettings&) { f.scene_time_ms += 300; }, false},
        {"time jump, checked",
         [](RtTemporalFrame& f, RtTemporalSettings& s) {
             f.scene_time_ms += 300;
             // Time and scene flags are compared only when this is set; the case before it makes
             // the same jump of 300 ms without it and keeps the history.
             s.camera_mode_validate = true;
         },
         true},
        {"time step back, checked",
         [](RtTemporalFrame& f, RtTemporalSettings& s) {
             // Time may not run backwards at all: 2 ms back is enough, although it is tiny next to
             // the forward jump.
             f.scene_time_ms -= 2;
             s.camera_mode_validate = true;
         },
         true},
        {"scene flags, checked",
         [](RtTemporalFrame& f, RtTemporalSettings& s) {
             f.scene_flags = 1;
             s.camera_mode_validate = true;
         },
         true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        RtTemporalFrame current = previous;
        RtTemporalSettings settings;
        c.change(current, settings);
        EXPECT_EQ(rtx_decide_history_reset(settings, false, current, &previous).reset, c.reset);
        // The second argument forces a reset whatever the frames look like, even for the still
        // case.
        EXPECT_TRUE(rtx_decide_history_reset(settings, true, current, &previous).reset);
    }
    // Without a previous frame there is nothing to compare, so the answer is a reset with neutral
    // measurements: no movement, and a cosine of 1.
    const RtResetDecision first = rtx_decide_history_reset({}, false, previous, nullptr);
    EXPECT_TRUE(first.reset);
    EXPECT_EQ(first.camera_move, 0.0f);
    EXPECT_EQ(first.camera_dot, 1.0f);
}

TEST(Exposure, ManualAutoAndBounds) {
    RtTemporalSettings settings;
    settings.exposure = 2.0f;
    const float previous = 3.0f;
    // Manual exposure applies at once and ignores the previous value of 3.
    EXPECT_FLOAT_EQ(rtx_next_exposure(settings, &previous), 2.0f);
    settings.exposure = 10.0f;
    EXPECT_FLOAT_EQ(rtx_next_exposure(settings, nullptr), 4.0f);
    settings.exposure_min = 8.0f;
    settings.exposure_max = 6.0f;  // swapped
    // Swapped bounds are put in order first: 10 is held to the range 6 to 8 and gives 8.
    EXPECT_FLOAT_EQ(rtx_next_exposure(settings, nullptr), 8.0f);

    RtTemporalSettings automatic;
    automatic.auto_exposure = true;
    automatic.sun_intensity = 2.5f;
    const float target = 0.18f / 0.20875f;
    // Automatic exposure goes 8 percent of the way to its target on each frame. The target is
    // about 0.862, so from 3 the next value is about 2.829, and from the manual 1 it is about
    // 0.989.
    EXPECT_NEAR(rtx_next_exposure(automatic, &previous), previous + (target - previous) * 0.08f, 1e-5f);
    // The first frame starts from the manual exposure.
    EXPECT_NEAR(rtx_next_exposure(automatic, nullptr), 1.0f + (target - 1.0f) * 0.08f, 1e-5f);
}

TEST(TemporalParams, RecordCarriesCameraSettingsAndState) {
    RtTemporalSettings settings;
    settings.alpha = 2.0f;
    settings.legacy_color_compat = true;
    settings.intensity = 9.0f;
    settings.auto_exposure = true;
    settings.raster_reference = true;
    settings.tonemap_mode = 7;
    const RtCamera camera = StillFrame().camera;
    RtTemporalParamsBuffer params =
        rtx_temporal_params(settings, camera, 640, 360, {1, 2, 3}, 1.5f, {true, true, true});
    EXPECT_EQ(params.prevCameraRightWidth[1], -1.0f);
    EXPECT_EQ(params.prevCameraRightWidth[3], 640.0f);
    EXPECT_EQ(params.prevCameraUpHeight[3], 360.0f);
    EXPECT_EQ(params.prevCameraForwardTanHalfFovY[3], 0.75f);
    EXPECT_EQ(params.dynamicMotionAndExposure[2], 3.0f);
    EXPECT_EQ(params.dynamicMotionAndExposure[3], 1.5f);
    // Values out of range are pulled back to the nearest bound: alpha from 2 to 0.98, intensity
    // from 9 to 4, tonemap mode from 7 to 2.
    EXPECT_FLOAT_EQ(params.temporalParams0[0], 0.98f);
    EXPECT_EQ(params.legacyColorParams[0], 1.0f);
    EXPECT_EQ(params.legacyColorParams[1], 4.0f);
    EXPECT_EQ(params.modes[2], 2u);
    // The state given was reset, valid and HDR all at once, yet the valid bit is missing: a reset
    // wins, so a shader is never told to do both. The next call, with valid alone, gets that bit.
    EXPECT_EQ(params.modes[3],
              kRtTemporalHistoryReset | kRtTemporalAutoExposure | kRtTemporalRasterReference | kRtTemporalHdrScene);

    params = rtx_temporal_params({}, camera, 1, 1, {}, 1.0f, {false, true, false});
    EXPECT_EQ(params.modes[3], kRtTemporalHistoryValid);
    EXPECT_EQ(params.legacyColorParams[1], 1.0f);
    params = rtx_temporal_params({}, camera, 1, 1, {}, 1.0f, {false, false, false});
    EXPECT_EQ(params.modes[3], 0u);
    EXPECT_EQ(params.modes[0], 1u);
    EXPECT_EQ(params.modes[1], 1u);
}

TEST(PushConstants, SettingsAreHeldToWhatTheShadersHandle) {
    RtShadingSettings settings;
    settings.debug_visualizer = 12;
    settings.sun_intensity = -1.0f;
    settings.shadow_mode = 5;
    settings.refractive_ior = 9.0f;
    settings.indirect_bounce = false;
    const RtPushConstants block =
        rtx_push_constants(settings, StillFrame().camera, 640, 360, {0, 0, 1}, {1, 0.5f, 0}, {7, 2, 3, 4, 5});
    // Each setting stops at the last value handled: 12 becomes 10, 5 becomes 2, 9 becomes 2.5 and
    // a negative sun becomes 0. The sun intensity is stored in two places, and both must hold the
    // clamped value.
    EXPECT_EQ(block.debugMode, 10u);
    EXPECT_EQ(block.sunIntensity, 0.0f);
    EXPECT_EQ(block.sunColorIntensity[3], 0.0f);
    EXPECT_EQ(block.shadowMode, 2);
    EXPECT_EQ(block.refractionIor, 2.5f);
    EXPECT_EQ(block.indirectBounce, 0u);
    EXPECT_EQ(block.cameraRightWidth[3], 640.0f);
    EXPECT_EQ(block.cameraUpHeight[3], 360.0f);
    // The last argument supplies the frame index first and the dynamic material count last, so its
    // distinct numbers would show a mix-up in the order.
    EXPECT_EQ(block.frameIndex, 7u);
    EXPECT_EQ(block.dynamicMaterialCount, 5u);

    const RtPushConstants defaults = rtx_push_constants({}, StillFrame().camera, 1, 1, {}, {}, {});
    EXPECT_EQ(defaults.sunIntensity, 1.0f);
    EXPECT_FLOAT_EQ(defaults.refractionIor, 1.33f);
    EXPECT_EQ(defaults.indirectBounce, 1u);
}

}  // namespace
