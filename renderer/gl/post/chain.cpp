/*
 * Owns the framebuffers that the scene is drawn into and turns their content into the picture on
 * the display. FBO_StartChain sizes and creates the records and leaves the chain inactive when
 * something essential is lacking; FBO_StopChain takes them down. During a frame FBO_BindScene sets
 * the target, a resolve moves multisampled colour into the scene record, and RB_PostProcessFrame
 * draws the output, by way of bloom if that is on. postChain is shared with the bloom code, and
 * its sceneIndex tells the passes which record holds the latest picture.
 */
#include "renderer/gl/post/chain.h"

#include <algorithm>
#include <cmath>

#include "renderer/common/capture/screenshot.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/engine/render_size.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/tessellator/cel_shading.h"
#include "renderer/gl/api/capabilities.h"
#include "renderer/gl/frame/view_state.h"
#include "renderer/gl/post/chain_state.h"
#include "renderer/gl/post/framebuffer.h"
#include "renderer/gl/post/render_scale.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/shading/stream_stages.h"
#include "renderer/gl/shadows/atlas_life.h"
#include "renderer/gl/state/scopes.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/glx/hooks.h"
#include "renderer/glx/post/post_hooks.h"
#include "renderer/glx/timing/post_counters.h"

namespace {

constexpr int kScreenMapWidth = 128;
constexpr int kScreenMapHeight = 64;
/// Frames in which the bars beside a scaled picture are cleared after a start.
constexpr int kScaleClearFrames = 2;
constexpr int kSceneUnit = 0;
constexpr int kLutUnit = 2;

/// The chain's passes sample more than one texture at a time.
bool ChainWanted() { return r_fbo->integer && glCaps.programs && glCaps.framebuffers && glCaps.multitexture; }

PixelSize WindowSize() { return {display.windowWidth, display.windowHeight}; }
// After R_ChooseRenderSize the config's video size is the size rendered at, which can differ from
// the window's.
PixelSize RenderSize() { return {display.config.videoWidth, display.config.videoHeight}; }

/// Any pass that samples the scene's depth after it was drawn.
bool DepthIsRead() {
    return r_flares->integer || r_depthFade->integer || r_globalFog->integer || r_underwater->integer ||
           r_liquid->integer > 0 || RB_CelShadingWorldEnabled();
}

// Replaces postChain.scale as a whole, so clearFrames has to be set afterwards. Without the chain
// the picture's destination is the full window, and only a verbose call tells that r_renderScale
// is ignored.
void ChooseScale(bool verbose) {
    const bool wanted = ChainWanted();
    postChain.scale = R_ComputeRenderScale(WindowSize(), RenderSize(), wanted ? r_renderScale->integer : 0,
                                           wanted && r_ext_supersample->integer);
    postChain.supersampling = wanted && r_ext_supersample->integer;
    if (!wanted) postChain.scale = {.destination = {0, 0, display.windowWidth, display.windowHeight}};
    if (verbose && !r_fbo->integer && r_renderScale->integer) {
        R_Print("...ignoring \\r_renderScale due to disabled FBO\n");
    }
}

// A width of 0 means that no snapshot is wanted; CreateLiquidSnapshot tests for it.
void ChooseLiquidSize() {
    postChain.liquidWidth = postChain.liquidHeight = 0;
    if (r_liquid->integer <= 0) return;
    const PixelSize size = R_LiquidSnapshotSize(RenderSize(), r_liquidResolution->value);
    postChain.liquidWidth = size.width;
    postChain.liquidHeight = size.height;
}

bool CreateRecord(int slot, PixelSize size, bool withDepth) {
    const GLenum format = postChain.sceneFormat;
    return FBO_CreateWithFormats(PostRecord(slot), size.width, size.height, withDepth ? postChain.sceneDepth : 0,
                                 {&format, 1});
}

bool CreateCoreRecords() {
    PostChainState& chain = postChain;
    const PixelSize render = RenderSize();
    chain.multisampleActive =
        R_CreateMultisampleFramebuffer(chain.multisample, render.width, render.height, chain.sceneFormat);
    // With multisampling the scene is drawn into another framebuffer, so these records need depth
    // only if a later pass samples it. Otherwise sceneDepth stays empty here, and FBO_StartChain
    // makes it without attaching it to them.
    const bool withDepth = !chain.multisampleActive || DepthIsRead();
    if (withDepth) {
        chain.sceneDepth = R_CreateDepthTexture(render.width, render.height);
        chain.sceneDepthAttached = true;
    }
    if (!CreateRecord(kSlotScene, render, withDepth)) return false;
    chain.scenePixels = GL_PixelFormatForInternalFormat(chain.sceneFormat);
    // The first failure ends the row. FBO_StartChain then calls FBO_StopChain, which frees the
    // records already made.
    return CreateRecord(kSlotOutput, render, withDepth) &&
           CreateRecord(kSlotScreenMap, {kScreenMapWidth, kScreenMapHeight}, false) &&
           CreateRecord(kSlotScreenMapPartner, {kScreenMapWidth, kScreenMapHeight}, false) &&
           (!chain.supersampling ||
            CreateRecord(kSlotSupersample, {display.captureWidth, display.captureHeight}, false));
}

void CreateLiquidSnapshot() {
    if (!postChain.liquidWidth) return;
    // A failure costs only the liquid effect: the slot is emptied and the chain goes on.
    if (CreateRecord(kSlotLiquid, {postChain.liquidWidth, postChain.liquidHeight}, false)) return;
    FBO_Delete(PostRecord(kSlotLiquid));
    R_Warn("WARNING: could not create the liquid scene snapshot; enhanced liquid rendering is disabled\n");
}

// The caller has already checked for programs and framebuffers. Without dynamic lights the spot
// atlas is still made, and the sun's only if its programs are ready.
void CreateShadowAtlases(bool withDlights) {
    if (withDlights) R_CreateDlightShadowAtlas();
    R_CreateSpotShadowAtlas();
    if (withDlights || RB_ARBStatus().sunShadowProgramsReady) R_CreateSunShadowAtlas();
}

// FBO_StartChain calls this first, so it has to cope with a chain that never started and, through
// the test of BindFramebuffer, with a context that lacks framebuffers.
void FBO_StopChain() {
    PostChainState& chain = postChain;
    if (gl.BindFramebuffer) {
        // Moves to the window first, so that no record is bound while it is deleted.
        FBO_BindWindow();
        FBO_Delete(chain.multisample);
        for (FramebufferRecord& record : chain.records) FBO_Delete(record);
        FBO_DeleteBloomChain();
        R_DeleteShadowAtlases();
    }
    // The depth texture goes after the framebuffers that it was attached to.
    chain.sceneDepth.Reset();
    chain.sceneDepthAttached = false;
    chain.active = chain.multisampleActive = chain.resolvePending = false;
    chain.bloomChainCreated = false;
    chain.sceneIndex = kSlotScene;
    chain.depthCopyValid = false;
    R_ResetMotionBlur();
    GLX_NotePostFboShutdown();
}

/// The pass that turns the scene into what the display shows: into `target`, from the current scene record.
void DrawOutput(bool toRecord) {
    // The caller has bound the target already; toRecord only chooses the timer.
    RB_BindRecordColor(kSceneUnit, CurrentSceneRecord());
    const ScopedPassTimer timer(toRecord ? GLxPass::kOutputToRecord : GLxPass::kOutputToWindow);
    RB_BindColorGradeForGLx();
    // On true GLx has its own final program in place, and just the quad is left to draw.
    if (GLX_ExecuteDirectFinal(false, true, 0)) {
        RB_DrawFullscreenQuad();
        GLX_PostUnbindProgram();
        return;
    }
    // No vertex program is named, so the quad relies on the matrices that BeginPostProjection has
    // loaded.
    RB_BindARBPrograms(0, RB_ARBProgram(ARBP_OUTPUT_FP));
    const float inverseGamma = 1.0f / r_gamma->value;
    R_SetOutputProgramParams(inverseGamma, R_OverbrightFactor());
    RB_BindColorGradeLut();
    RB_DrawFullscreenQuad();
    RB_DisableARBPrograms();
}

// Does nothing when the 2D projection is already loaded, and then leaves the viewport alone too.
// The matrix puts y = 0 at the top edge, which RB_DrawFullscreenQuad counts on.
void BeginPostProjection() {
    if (backEnd.projection2D) return;
    const PixelRect area = R_RenderArea();
    GL_ViewportAndScissor(area);
    GL_LoadProjection(R_OrthoMatrix(0, static_cast<float>(area.width), static_cast<float>(area.height), 0, 0, 1));
    gl.LoadIdentity();
    backEnd.projection2D = true;
}

void FBO_BlitToWindow(int slot) {
    PostChainState& chain = postChain;
    const FramebufferRecord& source = PostRecord(slot);
    const PixelRect destination = chain.scale.destination;
    GLX_NotePostBlit(GLxBlitKind::kWindow, false, source.width, source.height, destination.width, destination.height);
    FBO_BindTarget(GL_READ_FRAMEBUFFER, source.framebuffer);
    FBO_BindTarget(GL_DRAW_FRAMEBUFFER, 0);
    gl.DrawBuffer(GL_BACK);
    // The blit fills only the destination, so the bars beside it would keep old pixels.
    // clearFrames runs 2, 1, 0, and then the clears stop.
    if (chain.scale.active && chain.scale.clearFrames > 0) {
        --chain.scale.clearFrames;
        FBO_ClearToBlack(false);
        GL_ViewportAndScissor(destination);
    }
    FBO_Blit(source.framebuffer, source.Area(), 0, destination, chain.scale.filter);
    chain.sceneIndex = slot;
}

bool BloomAvailable() { return r_bloom->integer && RB_ARBProgramsReady() && gl.ActiveTextureARB; }

}  // namespace

// FBO_StartChain calls this on each way out, so GLx also learns of a chain that did not start.
void R_NotePostFboState() {
    const PostChainState& chain = postChain;
    GLX_NotePostFboState({.requested = r_fbo->integer != 0,
                          .ready = chain.active,
                          .arbPrograms = glCaps.programs && RB_ARBShadersAvailable(),
                          .framebufferFunctions = glCaps.framebuffers,
                          .renderWidth = display.config.videoWidth,
                          .renderHeight = display.config.videoHeight,
                          .captureWidth = display.captureWidth,
                          .captureHeight = display.captureHeight,
                          .windowWidth = display.windowWidth,
                          .windowHeight = display.windowHeight,
                          .internalFormat = chain.sceneFormat,
                          .format = chain.scenePixels.format,
                          .type = chain.scenePixels.type,
                          .multisample = chain.multisampleActive,
                          .supersample = chain.supersampling,
                          .scaleActive = chain.scale.active,
                          .scaleFilter = chain.scale.filter,
                          .hdr = r_hdr->integer > 0,
                          .renderScale = r_renderScale->integer,
                          .bloom = r_bloom->integer,
                          .srgbTextures = glCaps.srgbTextures,
                          .srgbFramebufferControl = glCaps.srgbFramebufferControl,
                          .srgbConversionOn = FBO_SrgbConversionOn()});
}

PixelRect R_RenderArea() { return {0, 0, display.config.videoWidth, display.config.videoHeight}; }

// The view's rectangle cut to the render area: x -10 with width 100 gives x 0 and width 90. If
// nothing is left, the result is empty.
PixelRect R_ViewAreaInRender() {
    const PixelRect& viewport = backEnd.view.viewport;
    const PixelRect render = R_RenderArea();
    const int64_t x0 = std::max(viewport.x, 0), y0 = std::max(viewport.y, 0);
    // Summed in 64 bits, since a large x plus width could overflow an int; once clipped to the
    // render size the values fit again.
    const int64_t x1 = std::min(static_cast<int64_t>(viewport.x) + viewport.width, static_cast<int64_t>(render.width));
    const int64_t y1 =
        std::min(static_cast<int64_t>(viewport.y) + viewport.height, static_cast<int64_t>(render.height));
    if (x1 <= x0 || y1 <= y0) return {};
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

bool R_CapturePending() { return R_AnyCapturePending(); }

void R_InitPostProcessing() {
    // The programs come first: FBO_StartChain tests whether they are available, and the choice of
    // shadow atlases reads their status.
    RB_BuildARBPrograms();
    FBO_StartChain();
    // The start has just used the current settings, so their change marks are dropped.
    services.ResetCvarGroupChanged(kCvarGroupRenderer, false);
}

void R_ShutdownPostProcessing() {
    FBO_StopChain();
    if (RB_ARBShadersAvailable()) {
        RB_DisableARBPrograms();
        RB_DeleteARBPrograms();
    }
}

void R_ForgetPostImages() { R_ForgetColorGradeImages(); }

// Makes the chain anew from the settings. An early return leaves chain.active false, which
// RE_FramebufferChainActive passes on.
void FBO_StartChain() {
    FBO_StopChain();
    PostChainState& chain = postChain;
    // Comes before the two calls below, which read the render size from the config.
    R_ChooseRenderSize(ChainWanted());
    ChooseScale(true);
    ChooseLiquidSize();
    chain.sceneFormat = R_SceneColorFormat(r_hdr->integer, r_hdrPrecision->integer);
    chain.scenePixels = {};

    const bool programsReady = glCaps.programs && RB_ARBShadersAvailable();
    if (r_fbo->integer && (!programsReady || !glCaps.framebuffers || !glCaps.multitexture))
        R_Warn("...FBO is not available\n");
    if (!programsReady || !glCaps.framebuffers) return R_NotePostFboState();
    // Shadow atlases need only programs and framebuffers, so they are made even when the chain
    // itself is switched off or lacks multitexture.
    if (!r_fbo->integer || !glCaps.multitexture) {
        CreateShadowAtlases(false);
        return R_NotePostFboState();
    }

    // Drops errors left by earlier calls, so that they are not mistaken for failures of the
    // creations below.
    GL_DrainErrors();
    chain.scale.clearFrames = chain.scale.active ? kScaleClearFrames : 0;
    // A normalised format would clamp colours to 1, so HDR without a float format ends with no
    // chain.
    if (r_hdr->integer > 0 && !R_IsFloatColorFormat(chain.sceneFormat)) {
        R_Warn("...r_hdr 1 requires a floating-point scene FBO, got %s\n", GL_EnumName(chain.sceneFormat));
        return R_NotePostFboState();
    }
    if (!CreateCoreRecords()) {
        FBO_StopChain();
        return R_NotePostFboState();
    }
    CreateLiquidSnapshot();

    // Has to be set before FBO_BindScene below, which does nothing while the chain is inactive.
    chain.active = true;
    // Empty when multisampling is on and no pass reads depth. sceneDepthAttached stays false, so a
    // depth resolve does not mark a copy as valid; bloom's level 0 still uses the texture.
    if (!chain.sceneDepth) {
        const PixelRect render = R_RenderArea();
        chain.sceneDepth = R_CreateDepthTexture(render.width, render.height);
        GL_SelectTexture(0);
    }
    CreateShadowAtlases(true);
    FBO_BindScene();
    R_Print("...using %s (%s:%s) FBO\n", GL_EnumName(chain.sceneFormat), GL_EnumName(chain.scenePixels.format),
            GL_EnumName(chain.scenePixels.type));
    R_NotePostFboState();
}

void R_UpdateRenderScale(bool verbose) { ChooseScale(verbose); }

bool R_PostChainWanted() { return ChainWanted(); }

bool RE_FramebufferChainActive() { return postChain.active; }
bool R_MultisampleActive() { return postChain.active && postChain.multisampleActive; }
bool R_RenderScaleActive() { return postChain.active && postChain.scale.active; }
bool R_SupersampleActive() { return postChain.active && postChain.supersampling; }

// New drawing makes the resolved colour stale, so a multisampled chain owes a resolve from here
// on.
void FBO_BindScene() {
    PostChainState& chain = postChain;
    if (!chain.active) return;
    FBO_Bind(chain.multisampleActive ? chain.multisample : PostRecord(kSlotScene));
    chain.resolvePending = chain.multisampleActive;
    chain.sceneIndex = kSlotScene;
}

// Copies either colour or depth per call. Both sides have the render size, and the filter is
// nearest, which OpenGL demands for depth.
void FBO_ResolveMultisample(bool depth) {
    PostChainState& chain = postChain;
    const FramebufferRecord& scene = PostRecord(kSlotScene);
    if (!chain.multisampleActive || !scene) return;
    const ScopedPassTimer timer(GLxPass::kBlit);
    GLX_NotePostBlit(GLxBlitKind::kMultisample, depth, chain.multisample.width, chain.multisample.height, scene.width,
                     scene.height);
    FBO_Blit(chain.multisample, scene, GL_NEAREST, depth ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT);
    if (depth && chain.sceneDepthAttached) chain.depthCopyValid = true;
    if (!depth) chain.resolvePending = false;
    FBO_BindTarget(GL_READ_FRAMEBUFFER, scene.framebuffer);
    chain.sceneIndex = kSlotScene;
}

// May be called repeatedly: the first call clears resolvePending, and later ones do nothing until
// FBO_BindScene sets it again.
void FBO_ResolvePendingMultisample() {
    if (postChain.active && postChain.resolvePending) FBO_ResolveMultisample(false);
}

void FBO_ResolveSupersample() {
    const FramebufferRecord& target = PostRecord(kSlotSupersample);
    // Without its record the frame is read as it is, at the render size.
    if (!R_SupersampleActive() || !target) return;
    const FramebufferRecord& scene = CurrentSceneRecord();
    GLX_NotePostBlit(GLxBlitKind::kSupersample, false, scene.width, scene.height, target.width, target.height);
    FBO_Blit(scene, target, GL_LINEAR);
    // Stays bound for reading, so that a pixel read that follows gets the picture at capture size.
    FBO_BindTarget(GL_READ_FRAMEBUFFER, target.framebuffer);
}

// White leaves the texture's colour as it is, and ONE with ZERO replaces what the target held.
void RB_SetCopyState() {
    GL_Color(kColorWhite);
    GL_State(GLS_DEPTHTEST_DISABLE | GLS_SRCBLEND_ONE | GLS_DSTBLEND_ZERO);
    GL_SetCullMode(CullType::kTwoSided);
}

bool RB_ARBProgramsReady() { return glCaps.programs && RB_ARBShadersAvailable(); }

// Unit 0 is selected afterwards, whichever unit was bound.
void RB_BindRecordColor(int unit, const FramebufferRecord& record) {
    GL_BindUnitTexture(unit, record.color);
    GL_SelectTexture(0);
}

// Two to the power of overbright.bits: 0 gives 1, 1 gives 2 and 2 gives 4.
float R_OverbrightFactor() { return std::ldexp(1.0f, overbright.bits); }

// Ends a frame. If RB_Bloom has not put the picture into the window, sceneIndex says where it is,
// and the output pass draws it straight into the window or, for a capture, a scaled picture or a
// hidden window, into the output record.
void RB_PostProcessFrame() {
    const float inverseGamma = 1.0f / r_gamma->value;
    RB_DisableARBPrograms();
    BeginPostProjection();
    FBO_ResolvePendingMultisample();
    R_UpdateExposure();
    RB_SetCopyState();
    // Anaglyph drawing may have left channels masked, which would cut them from the output too.
    if (r_anaglyphMode->integer) GL_SetColorMask(kAllChannels);

    const bool hidden = services.WindowIsMinimized();
    const bool bloom = BloomAvailable();
    GLX_NotePostFrame({.minimized = hidden,
                       .bloomAvailable = bloom,
                       .captureRequested = R_CapturePending(),
                       .windowAdjusted = postChain.scale.active,
                       .sceneLinear = R_SceneLinear(),
                       .renderScale = r_renderScale->integer,
                       .greyscale = r_greyscale->value,
                       .legacyGamma = inverseGamma,
                       .overbright = R_OverbrightFactor()});
    const ScopedPassTimer timer(GLxPass::kPostFrame);

    if (bloom && RB_Bloom(inverseGamma, R_OverbrightFactor(), !hidden))
        return GLX_NotePostPass(GLxPostOutputKind::kBloomToWindow);
    if (R_CapturePending() || postChain.scale.active || hidden) {
        FBO_Bind(PostRecord(kSlotOutput));
        DrawOutput(true);
        // A minimised window is not drawn to; the record alone holds the picture.
        if (hidden) return GLX_NotePostPass(GLxPostOutputKind::kRecordOnly);
        FBO_BlitToWindow(kSlotOutput);
        return GLX_NotePostPass(GLxPostOutputKind::kRecordThenWindow);
    }
    FBO_BindWindow();
    DrawOutput(false);
    GLX_NotePostPass(GLxPostOutputKind::kStraightToWindow);
}

// Draws the output for a capture and leaves it bound for reading. False means that nothing was
// drawn. Afterwards sceneIndex names the output slot until RB_RestoreSceneTarget sets it back.
bool RB_PrepareCaptureOutput() {
    const PixelRect render = R_RenderArea();
    if (!postChain.active || !RB_ARBProgramsReady() || render.width <= 0 || render.height <= 0) return false;
    RB_DisableARBPrograms();
    FBO_ResolvePendingMultisample();
    R_UpdateExposure();
    BeginPostProjection();
    // Set in any case, because BeginPostProjection skips the viewport when the projection was
    // loaded before.
    GL_ViewportAndScissor(render);
    RB_SetCopyState();
    FBO_Bind(PostRecord(kSlotOutput));
    RB_BindRecordColor(kSceneUnit, CurrentSceneRecord());
    RB_BindARBPrograms(0, RB_ARBProgram(ARBP_OUTPUT_FP));
    R_SetOutputProgramParams(1.0f / r_gamma->value, R_OverbrightFactor());
    RB_BindColorGradeLut();
    RB_DrawFullscreenQuad();
    RB_DisableARBPrograms();
    postChain.sceneIndex = kSlotOutput;
    FBO_BindTarget(GL_READ_FRAMEBUFFER, PostRecord(kSlotOutput).framebuffer);
    return true;
}

void RB_RestoreSceneTarget() {
    // Set here as well, since FBO_BindScene returns early when the chain is inactive.
    postChain.sceneIndex = kSlotScene;
    FBO_BindScene();
}

// The size is in units of the projection, and the viewport fits it to the target. With 640x480,
// corner (0, 0) samples (0, 1) and (640, 480) samples (1, 0), because y = 0 is the top while t = 0
// is the bottom of a texture.
void RB_DrawFullscreenQuad(int width, int height) {
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    const float positions[] = {0, 0, w, 0, 0, h, w, h};
    const float texCoords[] = {0, 1, 1, 1, 0, 0, 1, 0};
    constexpr int kCorners = 4;
    GLX_CountPostFullscreenPass();
    if (GLX_StreamDrawPostProcessEnabled() &&
        RB_StreamDrawTexturedArrays(kCorners, positions, 0, texCoords, 0, GL_TRIANGLE_STRIP, kGLxStagePostProcess,
                                    kGLxClassSpecial)) {
        return;
    }
    // Reached also when streaming is enabled but the stream call does not take the draw.
    GL_SetClientArrays(0, kTexCoordArray);
    GL_VertexPointer(2, GL_FLOAT, 0, positions);
    GL_TexCoordPointer(2, GL_FLOAT, 0, texCoords);
    GLX_DrawArrays(GL_TRIANGLE_STRIP, 0, kCorners, GLxDelegation::kArrays, GLxOwner::kNone);
}
