/*
 * Draws the sorted surfaces of a view in batches and slips whole-view passes in between them.
 * RB_DrawSurfaceList resets some per-view state and runs a SurfaceList, which walks the entries in
 * order and adds to the open batch while it can. Otherwise it closes the batch, runs the passes
 * that are due before the new shader and opens the next. Flags in SurfaceList record which passes
 * have yet to run. RB_DrawPerPixelDlights, one of these passes, goes through the view's lights
 * with tess switched to light drawing.
 */
#include <algorithm>
#include <optional>
#include <utility>

#include "base/scope_exit.h"
#include "renderer/common/capture/cube_map.h"
#include "renderer/common/commands/surface_walk.h"
#include "renderer/common/lights/dynamic_light.h"
#include "renderer/common/lights/light_scissor.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shadows/shadow_passes.h"
#include "renderer/common/tessellator/cel_shading.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/gl/frame/draw_view.h"
#include "renderer/gl/liquid/liquid.h"
#include "renderer/gl/post/effects.h"
#include "renderer/gl/post/scene_copies.h"
#include "renderer/gl/programs/arb_programs.h"
#include "renderer/gl/state/scopes.h"

namespace {

using Surfaces = std::span<const DrawSurface>;

/// From here on, surfaces are drawn over the lights.
constexpr float kFirstTranslucentSort = kSortFog;

/// How far ahead of the surface being drawn its followers' records and then their geometry are fetched into the
/// cache. A surface takes a few hundred nanoseconds to draw, about as long as its data takes to arrive.
constexpr size_t kRecordsFetchedAhead = 8;
constexpr size_t kGeometryFetchedAhead = 4;

/// The test reads only what a sort key names, so each run of surfaces of one key, which sorting puts side by side, is
/// asked once.
template <typename Test>
bool AnyDrawn(Surfaces surfaces, Test test) {
    std::optional<uint32_t> keyAsked;
    for (const DrawSurface& entry : surfaces) {
        if (entry.use != SurfaceUse::kDrawn || entry.key == keyAsked) continue;
        if (test(R_UnpackSortKey(entry.key))) return true;
        keyAsked = entry.key;
    }
    return false;
}

// True for a shader sorted after the opaque ones with its depth fade on, unless its entity has the
// depth hack. The world's number is tested first, so it is never used as an index into the
// entities.
bool FadesByDepth(const SortKeyFields& fields) {
    if (fields.shader->sort <= kSortOpaque || fields.shader->Drawn().depthFade.mode == DepthFadeMode::kOff)
        return false;
    return fields.entityNumber == kWorldEntityNumber ||
           !(backEnd.scene.entities[fields.entityNumber].renderfx & kRenderDepthHack);
}

bool NeedsLiquidCopies(Surfaces surfaces) {
    const PixelRect screen = {0, 0, display.config.videoWidth, display.config.videoHeight};
    // A view that fills less than the whole render size goes without the copies, as does any view
    // while r_liquid is 0 or less.
    if (r_liquid->integer <= 0 || backEnd.view.viewport != screen) return false;
    return AnyDrawn(surfaces, [](const SortKeyFields& fields) { return R_ShaderUsesLiquidEffect(*fields.shader); });
}

/// The drawing of one view's surfaces. Each of the passes between them runs once, ahead of the first shader that is
/// sorted after it.
class SurfaceList {
public:
    explicit SurfaceList(Surfaces surfaces) : surfaces_(surfaces) {
        liquidDepthDue_ = liquidColorDue_ = NeedsLiquidCopies(surfaces);
    }

    void Draw() {
        // FetchAhead(i) asks for record i + 8, so records 0 to 7 have to be asked for here. With
        // 20 surfaces the loop then fetches records 8 to 19 while it is at surfaces 0 to 11.
        for (size_t i = 0; i < std::min(kRecordsFetchedAhead, surfaces_.size()); ++i) {
            RB_PrefetchSurfaceRecord(*surfaces_[i].surface);
        }
        for (size_t i = 0; i < surfaces_.size(); ++i) {
            FetchAhead(i);
            const DrawSurface& entry = surfaces_[i];
            if (entry.use != SurfaceUse::kDrawn) continue;
            if (walk_.Continues(entry)) {
                RB_TessSurface(*entry.surface);
                continue;
            }
            const SortKeyFields fields = R_UnpackSortKey(entry.key);
            if (walk_.NeedsNewBatch(entry, fields)) {
                // The open batch has to be drawn before a pass runs, and the new one begun after
                // it, because a pass may use tess itself, as the light pass does.
                RB_EndSurface();
                RunPassesBefore(*fields.shader, surfaces_.subspan(i));
                R_BeginTessSurface(*fields.shader, fields.fogIndex);
            }
            walk_.Add(entry, fields);
        }
        walk_.Suspend();
        // Still due when no batch began at kFirstTranslucentSort or later, so the shadow is
        // applied at the end of the list.
        if (receiversDue_) ShadeSunReceivers();
    }

    bool OutlinedWorld() const { return outlined_; }

private:
    void FetchAhead(size_t drawn) const {
        if (drawn + kRecordsFetchedAhead < surfaces_.size()) {
            RB_PrefetchSurfaceRecord(*surfaces_[drawn + kRecordsFetchedAhead].surface);
        }
        if (drawn + kGeometryFetchedAhead < surfaces_.size()) {
            RB_PrefetchSurfaceGeometry(*surfaces_[drawn + kGeometryFetchedAhead].surface);
        }
    }

    template <typename Pass>
    void Run(Pass pass) {
        walk_.Suspend();
        RB_InterruptView(pass);
    }

    void ShadeSunReceivers() { RB_RenderShadowKind(kShadowPassSunReceivers, surfaces_); }

    void RunPassesBefore(const Shader& shader, Surfaces rest) {
        if (shader.sort <= kSortOpaque) return;
        const bool translucent = shader.sort >= kFirstTranslucentSort;
        // True once, for the first shader sorted past kSortOpaque. That shader may still sort
        // before kFirstTranslucentSort, and then the passes tied to translucent wait for a later
        // one.
        const bool firstAfterOpaque = !std::exchange(pastOpaque_, true);

        if (firstAfterOpaque && backEnd.scene.HasWorld() && RB_DepthFadeAvailable() && AnyDrawn(rest, FadesByDepth)) {
            Run(RB_CopySceneDepthForFade);
        }
        // The sun's shadow falls on the opaque surfaces before anything is drawn over them, lit or not.
        if (translucent && std::exchange(receiversDue_, false)) Run([this] { ShadeSunReceivers(); });
        // The exchange stands last so that lightsDue_ is cleared only when the pass does run.
        if (translucent && backEnd.scene.litSurfaceCount > 0 && std::exchange(lightsDue_, false)) {
            Run(RB_DrawPerPixelDlights);
        }
        if (firstAfterOpaque && RB_CelShadingWorldEnabled()) {
            Run(RB_WorldCelOutline);
            outlined_ = true;
        }
        if (translucent && std::exchange(liquidDepthDue_, false)) Run(RB_EnsureSceneDepthCopy);
        // Taken right before the first liquid shader, so the snapshot also holds the translucent
        // surfaces drawn so far. Later liquids in the view share it.
        if (liquidColorDue_ && R_ShaderUsesLiquidEffect(shader)) {
            liquidColorDue_ = false;
            Run([] { backEnd.frame.liquidDrawn |= RB_CopyLiquidSnapshot(); });
        }
    }

    Surfaces surfaces_;
    SurfaceWalk walk_;
    bool pastOpaque_ = false;
    bool receiversDue_ = true;
    bool lightsDue_ = true;
    bool outlined_ = false;
    bool liquidDepthDue_;
    bool liquidColorDue_;
};

}  // namespace

bool RB_DrawSurfaceList(Surfaces surfaces) {
    // Views through portals and cube map captures leave the flag as the main view set it.
    if (backEnd.scene.HasWorld() && !backEnd.view.IsThroughPortal() && !cubeMapCapture.active) {
        backEnd.frame.liquidDrawn = false;
    }
    R_InvalidateSceneDepth();
    backEnd.counters.surfaces += static_cast<int>(surfaces.size());
    SurfaceList list(surfaces);
    list.Draw();
    return list.OutlinedWorld();
}

void RB_DrawPerPixelDlights() {
    tess.lightPass = true;
    const ScopeExit leave([] {
        tess.lightPass = false;
        tess.currentLight = nullptr;
        // Empties the view's list, so a search for a light by its place in the list finds nothing
        // after this pass.
        backEnd.view.lights = {};
        GL_Scissor(backEnd.view.scissor);
        RB_DisableARBPrograms();
    });
    for (DynamicLight& light : backEnd.view.lights) {
        const PixelRect area = light.firstSurface ? RB_LightScissor(light) : PixelRect{};
        if (area.IsEmpty()) continue;
        GL_Scissor(area);
        tess.currentLight = &light;
        RB_DrawLightSurfaces(light);
    }
}
