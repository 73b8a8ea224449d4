/*
 * Blurs the scene in two ways: the menu's soft focus and the camera motion blur. Soft focus
 * shrinks the scene to a quarter, blurs it there in several passes and blends it over the sharp
 * picture by strength. Motion blur derives a velocity from the stored camera, smears the view
 * along it into a buffer and copies that back. Both resolve pending multisampling before they read
 * the scene. The pyramid, the motion buffer and the camera are kept between frames.
 */
#include <algorithm>
#include <cmath>
#include <string_view>

#include "renderer/common/capture/cube_map.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/commands/view_motion_blur.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/math/motion_camera.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/gl/frame/view_state.h"
#include "renderer/gl/post/chain.h"
#include "renderer/gl/post/chain_state.h"
#include "renderer/gl/post/effects.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/state/scopes.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/glx/hooks.h"

namespace {

// The menu's soft focus.

/// Weaker requests are not drawn.
constexpr float kMinSoftFocus = 0.004f;
// The smallest side whose quarter is still a whole pixel.
constexpr int kMinSoftFocusSide = 4;
/// The blur's radius in quarter-size pixels, as a share of the render height at full strength.
constexpr float kSoftFocusRadiusShare = 0.013f * 0.25f;
constexpr int kSoftFocusPasses = 4;
/// The radii of the passes add up, as the root of their sum of squares, to the whole radius.
constexpr float kSoftFocusPassSpread = 5.4772256f;  // sqrt(30)
/// What the six-tap kernel spreads a radius of 1 over.
constexpr float kSixTapSpread = 1.118034f;
constexpr int kSixTaps = 6;

std::string_view lastSoftFocusReason;

void R_NoteSoftFocusUnavailable(std::string_view reason) {
    // Prints when the reason changes and not on each call. The text is kept as a view, so it must
    // outlive the call, as the literals passed here do.
    if (reason == lastSoftFocusReason) return;
    lastSoftFocusReason = reason;
    R_DeveloperPrint("Menu soft focus unavailable: %.*s\n", static_cast<int>(reason.size()), reason.data());
}

// The order matches the size tables in PyramidFits and EnsurePyramid, which are read with the same
// index.
constexpr int kPyramid[] = {kSlotSoftFocusHalf, kSlotSoftFocusQuarterA, kSlotSoftFocusQuarterB};

bool PyramidFits(int width, int height) {
    // Integer division drops the remainder: 1366 by 768 gives 683 by 384 and 341 by 192.
    const int sizes[][2] = {{width / 2, height / 2}, {width / 4, height / 4}, {width / 4, height / 4}};
    for (size_t record = 0; record < std::size(kPyramid); ++record) {
        const FramebufferRecord& existing = PostRecord(kPyramid[record]);
        if (!existing || existing.width != sizes[record][0] || existing.height != sizes[record][1]) return false;
    }
    return true;
}

void DeletePyramid() {
    for (const int slot : kPyramid) FBO_Delete(PostRecord(slot));
}

bool EnsurePyramid(int width, int height) {
    if (PyramidFits(width, height)) return true;
    // The pyramid is rebuilt as a whole, and a failure deletes what was made so far, so an attempt
    // leaves three records or none.
    DeletePyramid();
    const GLenum format = postChain.sceneFormat;
    const int sizes[][2] = {{width / 2, height / 2}, {width / 4, height / 4}, {width / 4, height / 4}};
    for (size_t record = 0; record < std::size(kPyramid); ++record) {
        if (!FBO_CreateWithFormats(PostRecord(kPyramid[record]), sizes[record][0], sizes[record][1], 0, {&format, 1})) {
            DeletePyramid();
            return false;
        }
    }
    return true;
}

// Goes horizontally from A to B and vertically back, so each pass starts and ends in A. The two
// have the same size, so one viewport serves both.
void BlurQuarter(float spread) {
    FramebufferRecord& a = PostRecord(kSlotSoftFocusQuarterA);
    FramebufferRecord& b = PostRecord(kSlotSoftFocusQuarterB);
    const ScopedPassTimer timer(GLxPass::kBloomBlur);
    GL_ViewportAndScissor(a.Area());
    RB_BindARBPrograms(RB_ARBProgram(ARBP_PASSTHROUGH_VP), RB_ARBProgram(ARBP_BLUR6_FP));
    FBO_Bind(b);
    RB_BindRecordColor(0, a);
    RB_SetBlurKernel(a.width, a.height, kSixTaps, true, spread);
    RB_DrawFullscreenQuad();
    FBO_Bind(a);
    RB_BindRecordColor(0, b);
    RB_SetBlurKernel(a.width, a.height, kSixTaps, false, spread);
    RB_DrawFullscreenQuad();
}

// Camera motion blur.

constexpr int kMotionTaps = 7;
// Positions along the velocity, from one full step behind the pixel to one ahead of it.
constexpr float kTapOffsets[kMotionTaps] = {-1, -2.0f / 3, -1.0f / 3, 0, 1.0f / 3, 2.0f / 3, 1};
/// Binomial weights, over 64.
constexpr float kTapWeights[kMotionTaps] = {1, 6, 15, 20, 15, 6, 1};
constexpr float kTapWeightSum = 64;

// `frame` holds the last frame that was handled, which limits the blur to one run a frame.
// `disabled` remembers that the buffer could not be made, so that creation is not tried again
// until a reset.
struct MotionBlurState {
    MotionBlurCamera camera;
    int frame = -1;
    bool disabled = false;
} motion;

// The next velocity is then not measured from a camera that was stored before a gap.
void ForgetCamera() { motion.camera = {}; }

bool MotionBlurOn() {
    return r_motionBlur && r_motionBlur->integer && r_motionBlurStrength && r_motionBlurStrength->value > 0;
}

bool MotionBlurCanRun() {
    return postChain.active && RB_ARBProgramsReady() && backEnd.frame.viewDrawn && !services.WindowIsMinimized() &&
           !display.config.stereo && !r_anaglyphMode->integer;
}

bool EnsureMotionBlurBuffer() {
    FramebufferRecord& buffer = PostRecord(kSlotMotionBlur);
    // The buffer is made at first use and kept until it is deleted.
    if (buffer) return true;
    const PixelRect render = R_RenderArea();
    if (FBO_CreateRecord(buffer, render.width, render.height, 0, postChain.sceneFormat)) {
        R_Print("...motion-blur buffer created (%ix%i, %s)\n", buffer.width, buffer.height,
                GL_EnumName(buffer.internalFormat));
        return true;
    }
    R_Warn("...unable to create motion-blur buffer; disabling r_motionBlur\n");
    motion.disabled = true;
    ForgetCamera();
    // Once the cvar reads 0, RB_MotionBlur resets this state, `disabled` included. Turning the
    // blur on again therefore makes a new attempt.
    services.SetCvarForced(r_motionBlur->name, "0");
    return false;
}

void DrawMotionBlur(const Vec2& velocity, const PixelRect& area) {
    const PixelRect render = R_RenderArea();
    const auto width = static_cast<float>(render.width);
    const auto height = static_cast<float>(render.height);
    FramebufferRecord& buffer = PostRecord(kSlotMotionBlur);
    FramebufferRecord& scene = PostRecord(kSlotScene);
    // The viewport spans the whole render, so that the quad lines up with the scene pixel by
    // pixel, while the scissor limits the drawing to the view.
    GL_Viewport(render);
    GL_Scissor(area);
    FBO_Bind(buffer);
    RB_BindRecordColor(0, scene);
    RB_SetCopyState();
    RB_BindARBPrograms(RB_ARBProgram(ARBP_PASSTHROUGH_VP), RB_ARBProgram(ARBP_BLUR7_CLAMPED_FP));
    for (int tap = 0; tap < kMotionTaps; ++tap) {
        // Dividing by 64 makes the weights add up to 1, which keeps the brightness.
        RB_SetFragmentLocal(static_cast<GLuint>(tap), {kTapOffsets[tap] * velocity.x, kTapOffsets[tap] * velocity.y, 0,
                                                       kTapWeights[tap] / kTapWeightSum});
    }
    // The centres of the first and last pixels of the view, as limits for the taps. In a full view
    // 1920 wide, x runs from 0.5 / 1920 to 1919.5 / 1920. Without them, taps near an edge would
    // pick up what lies outside the view.
    RB_SetFragmentLocals(
        kMotionTaps, {{(static_cast<float>(area.x) + 0.5f) / width, (static_cast<float>(area.y) + 0.5f) / height, 0, 0},
                      {(static_cast<float>(area.x + area.width) - 0.5f) / width,
                       (static_cast<float>(area.y + area.height) - 0.5f) / height, 0, 0}});
    RB_DrawFullscreenQuad();
    RB_DisableARBPrograms();
    // The scene cannot be sampled and drawn into at once, hence the detour through the buffer.
    // Both areas are the same, so GL_NEAREST copies pixels unchanged.
    FBO_Blit(buffer.framebuffer, area, scene.framebuffer, area, GL_NEAREST);
    RB_SetCopyState();
    // The blit left the buffer on the read half, so the scene is bound again.
    FBO_Bind(scene);
    GL_Scissor(render);
    postChain.sceneIndex = kSlotScene;
}

}  // namespace

void RB_MenuSoftFocus(float strength) {
    if (strength <= kMinSoftFocus) return;
    const float amount = std::min(strength, 1.0f);
    const PixelRect render = R_RenderArea();
    if (render.width < kMinSoftFocusSide || render.height < kMinSoftFocusSide) return;
    // About 3.51 quarter-size pixels for a height of 1080 at full strength.
    const float radius = static_cast<float>(render.height) * kSoftFocusRadiusShare * amount;
    if (radius <= 0) return;
    if (!postChain.active || !RB_ARBProgramsReady()) {
        return R_NoteSoftFocusUnavailable("the framebuffer post-processing path is not active");
    }
    if (!backEnd.frame.viewDrawn || backEnd.frame.outputDelivered || services.WindowIsMinimized()) return;
    const int current = postChain.sceneIndex;
    if (current >= kSlotLiquid) return R_NoteSoftFocusUnavailable("no readable scene framebuffer");
    const FramebufferRecord& scene = CurrentSceneRecord();
    if (!scene || !scene.color) return R_NoteSoftFocusUnavailable("the scene framebuffer is not sampleable");
    if (!EnsurePyramid(render.width, render.height)) {
        // The failed creation left the window bound.
        FBO_Bind(scene);
        return R_NoteSoftFocusUnavailable("the soft-focus pyramid could not be allocated");
    }

    FBO_ResolvePendingMultisample();
    RB_Ensure2D();
    // Halving twice lets the linear filter average 2 by 2 pixels at each step. Going straight to a
    // quarter would skip pixels and shimmer.
    FBO_Blit(scene, PostRecord(kSlotSoftFocusHalf), GL_LINEAR);
    FBO_Blit(PostRecord(kSlotSoftFocusHalf), PostRecord(kSlotSoftFocusQuarterA), GL_LINEAR);
    RB_SetCopyState();
    for (int pass = 0; pass < kSoftFocusPasses; ++pass) {
        // A radius of 3.51 gives passes of about 0.64, 1.28, 1.92 and 2.56, whose squares add up
        // to the square of 3.51.
        const float passRadius = static_cast<float>(pass + 1) * radius / kSoftFocusPassSpread;
        BlurQuarter(passRadius > 0 ? passRadius / kSixTapSpread : 0);
    }

    RB_DisableARBPrograms();
    FBO_Bind(scene);
    RB_BindRecordColor(0, PostRecord(kSlotSoftFocusQuarterA));
    GL_TexEnv(GL_MODULATE);
    GL_State(GLS_DEPTHTEST_DISABLE | kBlendAlpha);
    GL_ViewportAndScissor(scene.Area());
    // Alpha sets the mix: a strength of 0.25 lays a quarter of the blurred picture over three
    // quarters of the sharp one.
    GL_Color({1, 1, 1, amount});
    RB_DrawFullscreenQuad();
    GL_Color(kColorWhite);
    // The result went back into the record that it was read from, so the index is the one found on
    // entry.
    postChain.sceneIndex = current;
    RB_Begin2D();
}

void RB_MotionBlur() {
    if (!MotionBlurOn()) {
        R_ResetMotionBlur();
        return;
    }
    if (cubeMapCapture.active) return ForgetCamera();
    // A portal view leaves the stored camera alone, so that it does not disturb the motion of the
    // main view.
    if (backEnd.view.IsThroughPortal()) return;
    if (!MotionBlurCanRun()) return ForgetCamera();
    if (motion.frame == renderer.frameCount || motion.disabled) return;
    // Marked before the early returns below, so the camera is updated once a frame even when
    // nothing gets drawn.
    motion.frame = renderer.frameCount;

    const PixelRect render = R_RenderArea();
    const Vec2 velocity = R_UpdateViewMotionBlur(motion.camera, render.width, render.height);
    if (velocity.x == 0 && velocity.y == 0) return;
    if (!EnsureMotionBlurBuffer()) return;
    FBO_ResolvePendingMultisample();
    RB_Ensure2D();
    const PixelRect area = R_ViewAreaInRender();
    if (render.width <= 0 || render.height <= 0 || area.width <= 0 || area.height <= 0) return;
    DrawMotionBlur(velocity, area);
}

// Also runs on each call while the blur is off, so it has to be cheap and repeatable: with the
// buffer gone it just resets the fields.
void R_ResetMotionBlur() {
    ForgetCamera();
    motion.frame = -1;
    motion.disabled = false;
    if (PostRecord(kSlotMotionBlur) && gl.BindFramebuffer) FBO_Delete(PostRecord(kSlotMotionBlur));
}
