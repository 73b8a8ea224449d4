/*
 * Copies the scene drawn so far into textures that later surfaces of the same view can sample: its
 * depth, a liquid snapshot and a blurred screen map. The depth copy is guarded by a flag in the
 * chain state, which a copy sets and R_InvalidateSceneDepth clears; the bind functions fall back
 * to texture 0 while it is not set. The colour copies blit the view into their own record and then
 * bind the scene again, so that drawing can go on.
 */
#include "renderer/gl/post/scene_copies.h"

#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/gl/post/chain.h"
#include "renderer/gl/post/chain_state.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/state/scopes.h"
#include "renderer/gl/state/state_cache.h"
#include "renderer/glx/hooks.h"
#include "renderer/glx/post/post_hooks.h"

namespace {

constexpr int kDepthUnit = 1;
constexpr int kScreenMapBlurTaps = 6;

void CopySceneDepth() {
    PostChainState& chain = postChain;
    if (!RB_SceneDepthAvailable()) return;
    // Here the scene keeps its depth elsewhere, so it is read through the read binding into the
    // texture.
    if (!chain.sceneDepthAttached) {
        const PixelRect render = R_RenderArea();
        FBO_BindTarget(GL_READ_FRAMEBUFFER, PostRecord(kSlotScene).framebuffer);
        GL_BindUnitTexture(kDepthUnit, chain.sceneDepth);
        gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, render.width, render.height);
        GL_SelectTexture(0);
    } else if (chain.multisampleActive) {
        // An attached depth with multisampling needs a resolve to reach the texture. Without
        // multisampling the scene draws into the texture itself, and there is nothing to copy.
        FBO_ResolveMultisample(true);
    }
    chain.depthCopyValid = true;
    FBO_BindScene();
}

void Blur(const FramebufferRecord& source, const FramebufferRecord& target, bool horizontal) {
    FBO_Bind(target);
    RB_BindRecordColor(0, source);
    RB_SetBlurKernel(target.width, target.height, kScreenMapBlurTaps, horizontal, 1);
    RB_DrawFullscreenQuad();
}

void BlurScreenMap() {
    const ScopedPassTimer timer(GLxPass::kBloomBlur);
    FramebufferRecord& map = PostRecord(kSlotScreenMap);
    FramebufferRecord& partner = PostRecord(kSlotScreenMapPartner);
    GL_ViewportAndScissor(map.Area());
    RB_BindARBPrograms(RB_ARBProgram(ARBP_PASSTHROUGH_VP), RB_ARBProgram(ARBP_BLUR6_FP));
    // Horizontal goes to the partner and vertical comes back, so the result ends in the map. Two
    // records are needed because a pass cannot sample the texture that it draws into.
    Blur(map, partner, true);
    Blur(partner, map, false);
}

/// The part of the view that a copy reads. The screen map leaves out the bottom quarter, where the weapon is.
PixelRect SourceArea(bool liquid) {
    PixelRect area = backEnd.view.viewport;
    if (liquid) return area;
    // Rows count from the bottom: a height of 1080 skips 270 and keeps the 810 above them.
    const int skipped = area.height / 4;
    area.y += skipped;
    area.height -= skipped;
    return area;
}

bool RB_CopySceneToTexture(bool liquid) {
    PostChainState& chain = postChain;
    FramebufferRecord& scene = PostRecord(kSlotScene);
    FramebufferRecord& target = PostRecord(liquid ? kSlotLiquid : kSlotScreenMap);
    // Leaves before any state has changed.
    if (!chain.active || !scene || !target) return false;

    const ScopedPassTimer timer(GLxPass::kScreenCopy);
    const PixelRect& viewport = backEnd.view.viewport;
    GLX_NoteScreenMapCopy(viewport.width, viewport.height);
    const PixelRect render = R_RenderArea();
    GL_ViewportAndScissor(render);
    // A blit cannot scale a multisampled source, so it is resolved at full size first. The pending
    // flag stays as it was.
    if (chain.resolvePending) FBO_Blit(chain.multisample, scene, GL_NEAREST);
    FBO_Blit(scene.framebuffer, SourceArea(liquid), target.framebuffer, target.Area(), GL_LINEAR);

    GL_LoadProjection(R_OrthoMatrix(0, static_cast<float>(render.width), static_cast<float>(render.height), 0, 0, 1));
    gl.LoadIdentity();
    // A clip plane left on by the view could cut the quads of the blur.
    gl.Disable(GL_CLIP_PLANE0);
    RB_SetCopyState();
    if (!liquid) BlurScreenMap();

    // The programs, viewport, scissor and framebuffer are set for the view again. The matrices are
    // not, so the caller has to load its own.
    RB_DisableARBPrograms();
    GL_Viewport(viewport);
    GL_Scissor(backEnd.view.scissor);
    FBO_BindScene();
    return true;
}

}  // namespace

bool RB_SceneDepthAvailable() { return postChain.active && postChain.sceneDepth; }
bool RB_SceneDepthValid() { return RB_SceneDepthAvailable() && postChain.depthCopyValid; }
void R_InvalidateSceneDepth() { postChain.depthCopyValid = false; }
bool RB_DepthFadeAvailable() { return RB_SceneDepthAvailable() && r_depthFade->integer; }

void RB_CopySceneDepthForFade() {
    // Copies even over a valid copy, so that the fade sees what was drawn since.
    if (r_depthFade->integer) CopySceneDepth();
}

void RB_EnsureSceneDepthCopy() {
    // When no depth texture is available the copy does nothing and the flag stays false, so
    // callers cannot take a valid depth for granted afterwards.
    if (!postChain.depthCopyValid) CopySceneDepth();
}

void RB_BindSceneDepth(int unit) {
    GL_BindUnitTexture(unit, RB_SceneDepthValid() ? static_cast<GLuint>(postChain.sceneDepth) : 0);
}

void RB_BindSceneDepthForFade(int unit) {
    GL_BindUnitTexture(unit,
                       RB_SceneDepthValid() && r_depthFade->integer ? static_cast<GLuint>(postChain.sceneDepth) : 0);
}

bool RB_CopyLiquidSnapshot() { return RB_CopySceneToTexture(true); }
bool RB_CopyScreenMap() { return RB_CopySceneToTexture(false); }

GLuint R_LiquidSnapshotTexture() { return PostRecord(kSlotLiquid).color; }
GLuint R_ScreenMapTexture() { return PostRecord(kSlotScreenMap).color; }
