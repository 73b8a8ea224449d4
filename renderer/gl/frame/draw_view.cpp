/*
 * Carries out one view command: takes over the view, renders its shadow maps, clears, draws the
 * sorted surfaces and then lays the closing passes over them. The steps share the view, the scene
 * and the frame's flags through `backEnd`. Passes that may switch to 2D go through
 * RB_InterruptView, which puts the clock and the view back. Bloom runs at most once a frame, and
 * becomes due only when a view has been finished.
 */
#include "renderer/gl/frame/draw_view.h"

#include "renderer/common/capture/screenshot.h"
#include "renderer/common/commands/render_commands.h"
#include "renderer/common/commands/surface_walk.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/flares/flares.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/shadows/shadow_passes.h"
#include "renderer/common/statistics/frame_statistics.h"
#include "renderer/common/tessellator/cel_shading.h"
#include "renderer/common/tessellator/sky.h"
#include "renderer/common/tessellator/surfaces.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/gl/api/capabilities.h"
#include "renderer/gl/effects/debug_draws.h"
#include "renderer/gl/effects/stencil_shadows.h"
#include "renderer/gl/post/chain.h"
#include "renderer/gl/post/effects.h"
#include "renderer/gl/post/scene_copies.h"
#include "renderer/gl/state/scopes.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/gl/world_buffers/world_buffers.h"
#include "renderer/glx/hooks.h"

namespace {

constexpr float kSunScale = 0.1f;
constexpr int kMainScene = 1;
constexpr float kFlareDepthReach = 99999;

/// The models of the HUD are drawn over a world that has had its bloom.
void BloomBeforeOverlay(const SceneState& scene) {
    // This runs before the new view is taken, so the view that makes the bloom due is an earlier
    // one of the same frame.
    if (scene.HasWorld() || !r_hudExcludePostProcess->integer || r_bloom->integer != 1 || !RB_BloomIsDue()) return;
    if (R_RenderScaleActive() || R_ScreenshotPending() || services.WindowIsMinimized()) return;
    RB_BloomScene();
}

void ClearDepthAndStencil() {
    const uint32_t flags = backEnd.view.flags;
    const GLbitfield buffers =
        (flags & kViewClearsDepth ? GL_DEPTH_BUFFER_BIT : 0) | (flags & kViewClearsStencil ? GL_STENCIL_BUFFER_BIT : 0);
    if (!buffers) return;
    // OpenGL applies the depth mask to clears as well: with depth writes off, the depth buffer
    // would keep its contents.
    GL_State(GLS_DEPTHMASK_TRUE);
    gl.Clear(buffers);
}

void DrawHyperspace() {
    const SceneState& scene = backEnd.scene;
    // The cast keeps the lowest eight bits of the time, so the grey climbs from 0 to 255 and
    // starts again: a time of 1000 gives 232.
    const uint8_t grey = r_teleporterFlash->integer ? static_cast<uint8_t>(scene.time) : 0;
    const auto pair = [](int x, int y) { return Vec2{static_cast<float>(x), static_cast<float>(y)}; };
    RB_Begin2D();
    backEnd.entity = &backEnd.entity2D;
    R_BeginTessSurface(*builtinShaders.white, 0);
    RB_AppendQuad({pair(scene.x, scene.y), pair(scene.width, scene.height), {}, {}}, {grey, grey, grey, 255});
    RB_EndSurface();
}

void BeginView() {
    // At 1 the wait comes before the first view of the frame, and the flag keeps later views from
    // repeating it. At 0 the flag is raised without a wait. Any other value leaves it down, which
    // makes the buffer swap wait instead.
    if (r_finish->integer == 1 && !frameFinished) gl.Finish();
    if (r_finish->integer == 0 || r_finish->integer == 1) frameFinished = true;
    RB_ReturnToView();
    ClearDepthAndStencil();
    backEnd.hyperspace = backEnd.scene.flags & kSceneHyperspace;
    if (backEnd.hyperspace) RB_InterruptView(DrawHyperspace);
    backEnd.skyDrawn = false;
}

void RB_DrawFlarePass() {
    if (!r_flares->integer || backEnd.hyperspace) return;
    const bool multisampled = R_MultisampleActive();
    // The flare test needs the depth of the scene in resolved form. The scene's own target is
    // bound again straight after the test, even if no flare is to be drawn.
    if (multisampled) FBO_ResolveMultisample(true);
    const bool any = RB_TestFlares();
    if (multisampled) FBO_BindScene();
    if (!any) return;

    const ScopedPassTimer timer(GLxPass::kFlares);
    const ScopedMatrices matrices;
    const auto [x, y, width, height] = backEnd.view.viewport;
    // One unit is one pixel of the window, measured from the window's corner and not the
    // viewport's: a viewport at 100 with a width of 640 spans 100 to 740.
    GL_LoadProjection(R_OrthoMatrix(static_cast<float>(x), static_cast<float>(x + width), static_cast<float>(y),
                                    static_cast<float>(y + height), -kFlareDepthReach, kFlareDepthReach));
    gl.LoadIdentity();
    RB_DrawFlares();
}

void FinishView(bool outlined) {
    if (r_drawSun->integer) RB_DrawSunSprite(kSunScale, *builtinShaders.sun);
    // Comes before the flares and lights, so that the shadow quad does not dim the light they add.
    RB_DarkenStencilShadows();
    RB_DrawFlarePass();
    if (backEnd.scene.litSurfaceCount > 0) RB_DrawPerPixelDlights();

    // The portal and mirror views of the frame's first scene are drawn ahead of it: the copy is of the scene's own
    // view, which comes last.
    if (backEnd.view.sceneNumber == kMainScene && !backEnd.view.IsThroughPortal() && R_AnyShaderSamplesScreen()) {
        RB_InterruptView(RB_CopyScreenMap);
    }
    // The surface walk may have drawn the outline already, and it must not be drawn twice.
    if (!outlined && RB_CelShadingWorldEnabled()) RB_InterruptView(RB_WorldCelOutline);
    if (r_debugSurface->integer) RB_DrawCollisionDebug();
    RB_InterruptView(RB_GlobalFogComposite);
    RB_InterruptView(RB_UnderwaterComposite);
    // From here on the frame has something to bloom, and the swap has something to wait for.
    backEnd.frame.viewDrawn = true;

    if (!backEnd.scene.HasWorld()) return;
    RB_InterruptView(RB_MotionBlur);
    R_KeepShadowsForReport();
    R_NoteScreenshotCamera({backEnd.view.origin, backEnd.view.axis});
}

}  // namespace

bool RB_BloomIsDue() {
    const BackEndFrameFlags& frame = backEnd.frame;
    // Bloom after the output has been delivered would miss the window, so that rules it out as
    // well.
    return frame.viewDrawn && !frame.bloomApplied && !frame.outputDelivered && glCaps.multitexture &&
           RE_FramebufferChainActive();
}

void RB_BloomScene() {
    RB_Ensure2D();
    GL_Color(kColorWhite);
    RB_BloomEarly();
}

void RB_DrawViewCommand(const DrawViewCommand& command) {
    // Surfaces still in the batch belong to what was drawn before and have to go out under the old
    // view.
    RB_EndSurface();
    RB_UnbindWorldBuffers();
    // The scene comes from the command because `backEnd.scene` is not replaced until RB_TakeView.
    BloomBeforeOverlay(command.scene);
    RB_TakeView(command);
    RB_MakeEntityCurrent(kWorldEntityNumber, backEnd.scene.seconds);

    RB_RenderShadowMaps(command.surfaces);
    // Returns to the view after the shadow maps, and clears its buffers before the first surface
    // is drawn.
    BeginView();
    FinishView(RB_DrawSurfaceList(command.surfaces));
}
