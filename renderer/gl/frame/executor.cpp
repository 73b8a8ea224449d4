/*
 * Plays back the renderer's command list, with one Execute overload for each type of command.
 * Pictures with the same shader gather in one batch, which is flushed before a command that
 * changes the target or reads the picture. The flags in `backEnd.frame` carry what has happened
 * from one command to the next, so that bloom and output are not done twice. The swap closes the
 * frame and clears them.
 */
#include "base/scope_exit.h"
#include "renderer/common/backend.h"
#include "renderer/common/capture/screenshot.h"
#include "renderer/common/commands/command_list.h"
#include "renderer/common/commands/render_commands.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/statistics/frame_statistics.h"
#include "renderer/common/tessellator/surfaces.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/gl/api/enums.h"
#include "renderer/gl/effects/debug_draws.h"
#include "renderer/gl/frame/draw_view.h"
#include "renderer/gl/frame/occlusion_queries.h"
#include "renderer/gl/post/chain.h"
#include "renderer/gl/post/effects.h"
#include "renderer/gl/state/scopes.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/gl/world_buffers/world_buffers.h"
#include "renderer/glx/hooks.h"

namespace {

/// r_clear: a colour that nothing in a map has.
constexpr Color kGapColor = {1, 0, 0.5f, 1};
constexpr int kFrontFace = 0;

// Set anew for each list, so a frame that is flushed in the middle is timed from the start of its
// last list.
int64_t startMilliseconds;

int64_t ClockMilliseconds() {
    // The finer clock is used where there is one, cut to whole milliseconds: 1999 microseconds
    // count as 1.
    return services.MicrosecondClock ? services.MicrosecondClock() / 1000 : services.MillisecondClock();
}

void SetClearColor(const Color& color) { gl.ClearColor(color.r, color.g, color.b, color.a); }

void RB_BloomBefore2D() {
    // At 1, bloom comes before the first 2D picture that follows a view, which keeps the picture
    // free of it. Other settings wait for FinishBloomCommand.
    if (r_bloom->integer == 1 && RB_BloomIsDue()) RB_BloomScene();
}

/// The first frame after a start may not have reached the screen whole.
bool FrameCanBeCaptured() { return renderer.frameCount > 1; }

void ResolveToCaptureSize() {
    if (!R_SupersampleActive()) return;
    // The result of the resolve has the size of the window, which may differ from that of the
    // scene.
    GL_ViewportAndScissor({0, 0, display.config.videoWidth, display.config.videoHeight});
    FBO_ResolveSupersample();
}

void RB_CaptureCubemapFace(int face, const PixelRect& area) {
    // One failure drops the faces that follow too, so the warning appears once and not for each
    // face.
    if (!cubeMapCapture.active || cubeMapCapture.dropped) return;
    if (!RE_FramebufferChainActive()) return R_WriteCubeMapFace(face, area);
    if (!RB_PrepareCaptureOutput()) {
        cubeMapCapture.dropped = true;
        return R_Warn("WARNING: screenshot cubemap cancelled: unable to prepare the SDR capture output.\n");
    }
    // Puts the scene's target back after the face has been written.
    const ScopeExit restore(RB_RestoreSceneTarget);
    ResolveToCaptureSize();
    R_WriteCubeMapFace(face, area);
}

// Needs no flush, because the colour goes into each quad as it is added and pictures of different
// colours can share a batch.
void Execute(const SetColorCommand& command) { backEnd.color2D = command.color; }

void Execute(const DrawPicCommand& command) {
    // The comparison is with the shader that is really drawn, which need not be the one named. On
    // a change, the old batch goes out first, then the bloom that has to cover it, and only then
    // does 2D begin.
    if (tess.indexCount == 0 || tess.shader != &command.shader->Drawn()) {
        RB_EndSurface();
        RB_BloomBefore2D();
        RB_Ensure2D();
        backEnd.entity = &backEnd.entity2D;
        R_BeginTessSurface(*command.shader, 0);
    }
    RB_AppendQuad(command.quad, backEnd.color2D);
}

void Execute(const DrawViewCommand& command) { RB_DrawViewCommand(command); }

void Execute(const CaptureCommand& command) {
    RB_EndSurface();
    RB_CaptureCubemapFace(command.face, command.area);
}

void Execute(const DrawBufferCommand& command) {
    // Indexed by the command's buffer, so the order has to match that enumeration. With the
    // framebuffer chain the scene goes to a colour attachment instead.
    constexpr GLenum kBuffers[] = {GL_BACK, GL_FRONT, GL_BACK_LEFT, GL_BACK_RIGHT};
    RB_EndSurface();
    FBO_BindScene();
    gl.DrawBuffer(RE_FramebufferChainActive() ? GL_COLOR_ATTACHMENT0 : kBuffers[static_cast<size_t>(command.buffer)]);
    if (!r_clear->integer) return;
    // Clears obey the scissor box and the depth mask, so both are opened up first.
    GL_Scissor({0, 0, display.config.videoWidth, display.config.videoHeight});
    GL_State(GLS_DEPTHMASK_TRUE);
    SetClearColor(kGapColor);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Execute(const OcclusionQueriesCommand& command) { RB_RunOcclusionQueries(command.records); }

void Execute(const FinishBloomCommand&) {
    RB_EndSurface();
    if (R_MultisampleActive() && renderer.frameSceneCount == 1) FBO_ResolvePendingMultisample();
    // Also catches a setting of 1 when no 2D picture has followed the view. If the bloom has been
    // applied, it is no longer due.
    if (r_bloom->integer && RB_BloomIsDue()) RB_BloomScene();
    if (r_showImages->integer) RB_ShowImageGrid();
    // Tells the triangle overlay at r_showtris 1 to stop, and the swap that the image grid needs
    // no second showing.
    backEnd.frame.sceneFinished = true;
}

void Execute(const MenuBlurCommand& command) {
    RB_EndSurface();
    if (RE_FramebufferChainActive()) RB_MenuSoftFocus(command.amount);
}

void Execute(const ColorMaskCommand& command) {
    RB_EndSurface();
    // The batch has to be flushed first, or its surfaces would be drawn with the new mask.
    GL_SetColorMask(command.mask);
}

void Execute(const ClearDepthCommand&) {
    RB_EndSurface();
    GL_State(GLS_DEPTHMASK_TRUE);
    gl.Clear(GL_DEPTH_BUFFER_BIT);
}

void Execute(const ClearCommand& command) {
    if (command.fullViewport) GL_ViewportAndScissor({0, 0, display.config.videoWidth, display.config.videoHeight});
    if (command.resetMask) GL_SetColorMask(kAllChannels);
    SetClearColor(R_ClearColor());
    // The front buffer is cleared by itself, and the back buffer is selected again for the clear
    // that follows in either case.
    if (command.frontBuffer) {
        gl.DrawBuffer(GL_FRONT);
        gl.Clear(GL_COLOR_BUFFER_BIT);
        gl.DrawBuffer(GL_BACK);
    }
    gl.Clear(GL_COLOR_BUFFER_BIT);
}

/// The last eye's mask would keep the other eye's channels from the window.
void DeliverOutput() {
    const ColorMask mask = GL_GetColorMask();
    GL_SetColorMask(kAllChannels);
    RB_PostProcessFrame();
    GL_SetColorMask(mask);
    backEnd.frame.outputDelivered = true;
}

void Execute(const SwapBuffersCommand&) {
    RB_EndSurface();
    RB_UnbindWorldBuffers();
    if (r_showImages->integer && !backEnd.frame.sceneFinished) RB_ShowImageGrid();
    // The wait for the values of r_finish that BeginView leaves to the swap. A frame without a
    // view has none.
    if (backEnd.frame.viewDrawn && !frameFinished) gl.Finish();

    if (cubeMapCapture.frontFacePending && FrameCanBeCaptured()) {
        RB_CaptureCubemapFace(kFrontFace, cubeMapCapture.frontFaceArea);
        R_FinishCubeMap();
    }
    // Comes before the screenshots, which are to show the processed picture.
    if (RE_FramebufferChainActive() && !backEnd.frame.outputDelivered) DeliverOutput();
    // Taken before screenshots are written, so that their cost stays out of the figure.
    backEnd.milliseconds = static_cast<int>(ClockMilliseconds() - startMilliseconds);
    if ((R_ScreenshotPending() || R_LevelshotPending()) && FrameCanBeCaptured()) {
        ResolveToCaptureSize();
        R_WritePendingScreenshots();
    }

    services.GLimp_EndFrame();
    FBO_BindScene();
    r_anaglyphMode->modified = false;
    // Makes the next 2D picture set up its projection again.
    backEnd.projection2D = false;
    backEnd.frame = {};
}

}  // namespace

void RB_ExecuteCommandList(const RenderCommandBuffer& commands) {
    startMilliseconds = ClockMilliseconds();
    GLX_BeginBackendTimer();
    // Runs at the end of the function, so the final flush is timed as well.
    const ScopeExit stopTimer(GLX_EndBackendTimer);
    commands.ForEach([](const auto& command) { Execute(command); });
    // A list that is flushed in the middle of a frame is drawn before its textures change.
    RB_EndSurface();
}

void Backend_BeginFrame() {
    // Lowered once a frame, so that either the first view or the swap may wait again. The check
    // after it reports an error left over from earlier calls.
    frameFinished = false;
    GL_CheckErrors();
}

void Backend_EndFrame() {
    GLX_EndFrame();
    R_ReportFrameStatistics();
}

void Backend_PrintFrameReport() { GLX_PrintFrameReport(); }
