/*
 * Passes the client game's scenes and pictures on to the renderer. Each scene goes through the
 * ripple, underwater and highlight steps before the renderer draws it. During a capture a scene
 * may be dropped or drawn from a changed copy, and pictures are skipped whenever the capture hides
 * the HUD.
 */
#include "engine/client/modules/cgame_scene.h"

#include "engine/client/client.h"
#include "engine/client/effects/liquid_ripples.h"
#include "engine/client/effects/player_highlight.h"
#include "engine/client/modules/drawing_imports.h"
#include "engine/client/state/cvars.h"
#include "engine/client/video/renderer.h"
#include "engine/common/collision/collision.h"
#include "engine/common/cvar/cvar.h"

namespace {

CvarLookup underwaterCvar{"r_underwater"};

// The liquid is looked up in the world's collision data, so a scene without the world, or with a
// view origin that is not finite, reports nothing. A renderer may leave this function null.
void ReportUnderwaterState(const SceneDef& scene) {
    if ((scene.flags & (RDF_NOWORLDMODEL | kSceneHyperspace)) || !IsFinite(scene.viewOrigin)) return;
    if (!clRenderer.RE_SetUnderwaterState || underwaterCvar.IntOf() <= 0) return;

    const UnderwaterState state = {CM_ContentsAtPoint(scene.viewOrigin, kClipWorld) & kMaskLiquid, scene.time};
    clRenderer.RE_SetUnderwaterState(&state);
}

void Render(const SceneDef* scene) {
    CL_UpdateViewRipples(scene);
    if (scene) ReportUnderwaterState(*scene);
    CL_SubmitPlayerHighlights(scene);
    clRenderer.R_RenderScene(scene);
}

}  // namespace

void CL_ClearCGameScene() {
    CL_ClearHighlightCaptures();
    clRenderer.RE_ResetScene();
}

void CL_RenderCGameScene(const SceneDef* scene) {
    if (!scene || !clCvars.captureActive->integer) return Render(scene);
    // A scene without the world is a model on the HUD.
    if (CL_CaptureHidesHud() && (scene->flags & RDF_NOWORLDMODEL)) return CL_ClearHighlightCaptures();

    // The caller's scene is const, so the extra flag goes on a copy, which has to live until
    // Render returns.
    SceneDef captured = *scene;
    if (clCvars.levelshotHideViewWeapon->integer) captured.flags |= kSceneAuxiliary;
    Render(&captured);
}

void CL_DrawCGamePicture(float x, float y, float width, float height, float s1, float t1, float s2, float t2,
                         ShaderHandle shader) {
    if (CL_CaptureHidesHud()) return;
    const ScreenRect rect = {x, y, width, height};
    PictureCrop crop = {s1, t1, s2, t2};
    SCR_FitLoadingBackdrop(rect, crop);
    CL_DrawModulePicture(rect, crop, shader);
}
