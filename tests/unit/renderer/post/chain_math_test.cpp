/*
 * Checks the arithmetic behind the post-processing chain: output scaling, snapshot sizes and
 * colour formats, grading values, white balance and camera motion blur. The functions are called
 * directly on plain values, without an engine or GL context. Only the motion blur keeps state
 * between calls, in a camera object that each test owns, so the order of its updates matters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "renderer/common/math/motion_camera.h"
#include "renderer/gl/post/grade_params.h"
#include "renderer/gl/post/render_scale.h"

namespace {

TEST(RenderScale, LetterboxesAndFiltersByTheSetting) {
    // The tighter side sets the scale: min(1920 / 800, 1080 / 600) = 1.8. The picture becomes 1440
    // x 1080, with (1920 - 1440) / 2 = 240 pixels of border on either side.
    const RenderScaleBlit keepAspect = R_ComputeRenderScale({1920, 1080}, {800, 600}, 2, false);
    EXPECT_TRUE(keepAspect.active);
    EXPECT_EQ(keepAspect.destination.x, 240);
    EXPECT_EQ(keepAspect.destination.x + keepAspect.destination.width, 1680);
    EXPECT_EQ(keepAspect.filter, static_cast<GLenum>(GL_NEAREST));

    // Here the width is the limit: 1000 / 800 = 1.25 gives 1000 x 500, with 250 pixels above and
    // below.
    const RenderScaleBlit tall = R_ComputeRenderScale({1000, 1000}, {800, 400}, 4, false);
    EXPECT_EQ(tall.destination.x, 0);
    EXPECT_EQ(tall.destination.y, 250);
    EXPECT_EQ(tall.destination.height, 500);
    EXPECT_EQ(tall.filter, static_cast<GLenum>(GL_LINEAR));

    // Equal sizes need no blit, whatever the mode.
    EXPECT_FALSE(R_ComputeRenderScale({1280, 720}, {1280, 720}, 3, false).active);

    // Mode 0 alone asks for no scaling, but a supersampled picture still has to be brought down to
    // the window, with a linear filter.
    const RenderScaleBlit supersampled = R_ComputeRenderScale({1280, 720}, {2560, 1440}, 0, true);
    EXPECT_TRUE(supersampled.active);
    EXPECT_EQ(supersampled.filter, static_cast<GLenum>(GL_LINEAR));
    EXPECT_EQ(supersampled.destination.width, 1280);
}

TEST(RenderScale, LiquidSnapshotAndSceneFormats) {
    // A quarter would be about 50 x 37, so both sides are raised to the minimum of 64.
    EXPECT_EQ(R_LiquidSnapshotSize({200, 150}, 0.25f), (PixelSize{64, 64}));
    EXPECT_EQ(R_LiquidSnapshotSize({1920, 1080}, 0.5f), (PixelSize{960, 540}));
    // A scale above 1 is held at full size.
    EXPECT_EQ(R_LiquidSnapshotSize({1920, 1080}, 3), (PixelSize{1920, 1080}));

    struct Case {
        int hdr, precision;
        GLenum format;
    };
    // HDR mode 1 gives a float format even with a precision of 8. Otherwise an explicit precision
    // decides, and only a precision of 0 leaves the choice to the HDR mode.
    for (const Case& c : {Case{1, 8, GL_RGBA16F}, Case{-1, 0, GL_RGBA4}, Case{0, 16, GL_RGBA16}, Case{0, 0, GL_RGBA8},
                          Case{0, -1, GL_RGBA4}, Case{-1, 8, GL_RGBA8}}) {
        EXPECT_EQ(R_SceneColorFormat(c.hdr, c.precision), c.format) << c.hdr << " " << c.precision;
    }
    EXPECT_TRUE(R_IsFloatColorFormat(GL_R11F_G11F_B10F));
    EXPECT_FALSE(R_IsFloatColorFormat(GL_RGBA16));
}

// A neutral grade with equal white points, so that a test changes only the setting it is about.
GradeSettings Linear() {
    return {.sceneLinear = true,
            .colorGrade = 1,
            .lift = "0 0 0",
            .gamma = "1 1 1",
            .gain = "1 1 1",
            .whitePoint = 6504,
            .adaptWhitePoint = 6504,
            .lutScale = 4,
            .exposure = 2,
            .inverseGamma = 0.5f,
            .overbright = 2};
}

TEST(OutputLocals, SceneLinearScalesAndGrades) {
    GradeSettings settings = Linear();
    // One number sets red alone; green falls back to 1. The locals hold the inverse, so red
    // becomes 1 / 0.5 = 2.
    settings.gamma = "0.5";
    const OutputLocals locals = R_ComputeOutputLocals(settings);
    EXPECT_EQ(locals.values[0].w, 1);
    EXPECT_EQ(locals.values[2].x, 4);  // exposure times overbright
    EXPECT_EQ(locals.values[3].x, 1);
    EXPECT_FLOAT_EQ(locals.values[5].x, 2);
    EXPECT_FLOAT_EQ(locals.values[5].y, 1);
    // Equal white points adapt nothing.
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            EXPECT_NEAR(locals.values[7 + row][column], row == column ? 1 : 0, 1e-4) << row << column;
        }
    }
}

TEST(OutputLocals, DisplayReferredIsNeutralAndUsesTheIdentityTable) {
    GradeSettings settings = Linear();
    settings.sceneLinear = false;
    // Not neutral on purpose: outside scene-linear mode the grade is ignored, so row 4 must stay
    // 0.
    settings.lift = "0.5 0.5 0.5";
    settings.exposure = 1;
    settings.lutScale = 0.5f;
    const OutputLocals locals = R_ComputeOutputLocals(settings);
    EXPECT_EQ(locals.values[0].w, 2);
    EXPECT_EQ(locals.values[3].x, 0);
    EXPECT_EQ(locals.values[4].x, 0);
    EXPECT_EQ(locals.values[6].x, 1);
    EXPECT_EQ(locals.values[10].x, 1);
    // The table has 16 entries a side: 15 is the last index, 0.0625 is 1 / 16 and 0.00390625 is 1
    // / 256.
    EXPECT_EQ(locals.values[10].y, 15);
    EXPECT_FLOAT_EQ(locals.values[10].z, 0.0625f);
    EXPECT_FLOAT_EQ(locals.values[10].w, 0.00390625f);
    EXPECT_EQ(locals.values[11].y, 16);
    EXPECT_FLOAT_EQ(locals.values[11].z, 0.25f);
}

TEST(WhiteBalance, WarmerTargetRaisesRedOverBlue) {
    const Matrix3 warm = R_WhiteBalanceMatrix(6504, 3000);
    // The sum of a row is that channel of the matrix applied to white (1, 1, 1).
    const Vec3 white = {warm[0].x + warm[0].y + warm[0].z, warm[1].x + warm[1].y + warm[1].z,
                        warm[2].x + warm[2].y + warm[2].z};
    EXPECT_GT(white.x, white.z);
    // Both temperatures are held to the same starting point, so there is nothing to adapt and the
    // result is the identity.
    const Matrix3 same = R_WhiteBalanceMatrix(1000, 1500);  // both below the locus' start
    EXPECT_NEAR(same[0].x, 1, 1e-5);
}

// A level camera at the origin, turned left by `yawDegrees`; `time` is in milliseconds.
MotionBlurView View(int32_t time, float yawDegrees) {
    const float yaw = yawDegrees * kRadiansPerDegree;
    const Vec3 forward = {std::cos(yaw), std::sin(yaw), 0};
    const Vec3 left = {-std::sin(yaw), std::cos(yaw), 0};
    return {.strength = 0.25f,
            .time = time,
            .origin = {},
            .axis = {forward, left, Vec3{0, 0, 1}},
            .fovX = 90,
            .fovY = 73.74f,
            .width = 1920,
            .height = 1080};
}

TEST(MotionBlurCamera, BlursATurnAndSkipsGapsAndNaNs) {
    MotionBlurCamera camera;
    // The first view has nothing to compare with: it gives no blur and only fills the camera.
    EXPECT_EQ(R_UpdateMotionBlurCamera(camera, true, View(1000, 0)).x, 0);
    EXPECT_TRUE(camera.valid);
    const Vec2 turn = R_UpdateMotionBlurCamera(camera, true, View(1016, 5));
    // Turning left moves the picture right: the blur runs against the turn.
    EXPECT_NEAR(std::fabs(turn.x), 5.0f / 90 * 0.25f, 0.001f);
    EXPECT_NEAR(std::fabs(turn.x) * 1920, 26.7f, 0.5f);
    EXPECT_EQ(turn.y, 0);

    EXPECT_EQ(R_UpdateMotionBlurCamera(camera, true, View(1166, 10)).x, 0);  // 150 ms later
    // The skipped view is still stored, so the next one is measured from it and not from before
    // the gap.
    EXPECT_EQ(camera.time, 1166);

    MotionBlurView teleport = View(1180, 10);
    teleport.origin = {300, 0, 0};
    EXPECT_EQ(R_UpdateMotionBlurCamera(camera, true, teleport).x, 0);

    MotionBlurView broken = View(1190, 10);
    broken.axis[1].x = NAN;
    EXPECT_EQ(R_UpdateMotionBlurCamera(camera, true, broken).x, 0);
    // A NaN clears the history, so it cannot spread into the next view's blur.
    EXPECT_FALSE(camera.valid);
}

TEST(MotionBlurCamera, CapsTheBlurAt32Pixels) {
    MotionBlurCamera camera;
    MotionBlurView first = View(0, 0);
    first.strength = 1;
    R_UpdateMotionBlurCamera(camera, true, first);
    MotionBlurView second = View(10, 40);
    second.strength = 1;
    const Vec2 velocity = R_UpdateMotionBlurCamera(camera, true, second);
    // Uncapped, 40 of 90 degrees at full strength would be about 853 pixels. The cap is on the
    // length in pixels, so each axis is scaled by its own size first.
    EXPECT_NEAR(std::hypot(velocity.x * 1920, velocity.y * 1080), 32, 0.01f);
}

}  // namespace
