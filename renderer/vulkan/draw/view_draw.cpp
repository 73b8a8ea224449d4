#include "renderer/vulkan/draw/view_draw.h"

#include <utility>

#include "renderer/common/backend.h"
#include "renderer/common/capture/cube_map.h"
#include "renderer/common/capture/screenshot.h"
#include "renderer/common/commands/back_end_state.h"
#include "renderer/common/commands/render_commands.h"
#include "renderer/common/commands/surface_walk.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/flares/flares.h"
#include "renderer/common/images/image.h"
#include "renderer/common/math/matrix4.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/shadows/shadow_passes.h"
#include "renderer/common/statistics/frame_statistics.h"
#include "renderer/common/tessellator/cel_shading.h"
#include "renderer/common/tessellator/sky.h"
#include "renderer/common/tessellator/surfaces.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/world.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/swapchain.h"
#include "renderer/vulkan/draw/draw_path.h"
#include "renderer/vulkan/draw/effects.h"
#include "renderer/vulkan/draw/tess_draw.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/module/hooks.h"
#include "renderer/vulkan/post/post_passes.h"

namespace {

using Surfaces = std::span<const DrawSurface>;

constexpr float kSunScale = 0.1f;
/// From here on, surfaces are drawn over the lights.
constexpr float kFirstTranslucentSort = kSortFog;
constexpr uint8_t kOpaque = 255;
/// r_finish: 1 waits for the queue before the first view, 0 never.
constexpr int kFinishBeforeViews = 1;
constexpr int kFinishNever = 0;

/// The frame's finish mark: its wait for the queue is done, or not wanted.
bool frameFinished;
bool gridDrawn;

/// The models of the HUD are drawn over a world that has had its bloom.
void BloomBeforeOverlay(const SceneState& scene) {
    if (!backEnd.frame.viewDrawn || R_LevelshotPending() || cubeMapCapture.active) return;
    if (!r_hudExcludePostProcess->integer || scene.HasWorld() || !r_bloom->integer || backEnd.frame.bloomApplied)
        return;
    RB_Bloom();
}

void WaitForQueueOnce() {
    if (r_finish->integer == kFinishBeforeViews && !frameFinished) vk_wait_queue_idle();
    if (r_finish->integer == kFinishBeforeViews || r_finish->integer == kFinishNever) frameFinished = true;
}

void DrawHyperspace() {
    const SceneState& scene = backEnd.scene;
    const uint8_t grey = r_teleporterFlash->integer ? uint8_t(services.MillisecondClock()) : 0;
    if (tess.shader != builtinShaders.white) {
        RB_EndSurface();
        backEnd.entity = &backEnd.entity2D;
        R_BeginTessSurface(*builtinShaders.white, 0);
    }
    R_VboClearStaticBatch();
    RB_Begin2D();
    const ScreenQuad quad = {{float(scene.x), float(scene.y)}, {float(scene.width), float(scene.height)}, {}, {}};
    RB_AppendQuad(quad, {grey, grey, grey, kOpaque});
    RB_EndSurface();
    tess.Empty();
    backEnd.projection2D = false;
    vk.cmd->depth_range = vk_depth_range::kNone;
}

void BeginView() {
    WaitForQueueOnce();
    backEnd.projection2D = false;
    vk.cmd->depth_range = vk_depth_range::kNone;
    const uint32_t flags = backEnd.view.flags;
    if (vk_hooks().clear_depth_every_view) {
        vk_clear_depth_if_written(true);
        vk_forget_scene_depth_copy();
    } else if (flags & kViewClearsDepth) {
        vk_clear_depth_if_written(flags & kViewClearsStencil);
        vk_forget_scene_depth_copy();
    }
    backEnd.hyperspace = backEnd.scene.flags & kSceneHyperspace;
    if (backEnd.hyperspace) DrawHyperspace();
    backEnd.skyDrawn = false;
}

/// Flares are drawn in window pixels from the bottom left, over the finished view. Their quads lie on the near plane,
/// in front of everything in the depth buffer: whether a flare is hidden, its probe has decided already.
void DrawFlarePass() {
    constexpr float kQuadOnNearPlane = 0, kFarPlane = 1;
    constexpr Matrix4 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (!r_flares->integer || vk.pass_kind == kPassScreenMap || backEnd.hyperspace) return;
    RB_MakeEntityCurrent(kWorldEntityNumber, backEnd.scene.seconds);
    if (!RB_TestFlares()) return;
    const auto [x, y, width, height] = backEnd.view.viewport;
    Backend_LoadProjection(
        R_OrthoMatrix(float(x), float(x + width), float(y), float(y + height), kQuadOnNearPlane, kFarPlane));
    Backend_LoadModelView(kIdentity);
    RB_DrawFlares();
    Backend_LoadProjection(backEnd.view.projection);
    Backend_LoadModelView(backEnd.orientation.modelView);
}

void DrawCollisionDebug() {
    GL_Bind(builtinImages.white);
    vk_push_transform(nullptr);
    services.DrawCollisionDebug(RB_DrawDebugPolygon);
}

/// Fog over the world and the underwater view read the scene's depth.
void DrawWorldComposites() {
    if (!backEnd.scene.HasWorld()) return;
    const bool wants_fog = r_globalFog->integer && world && world->globalFog.loaded;
    const bool wants_underwater = r_underwater->integer && backEnd.scene.underwater.amount > 0;
    // Where the module reads the depth in place, these need no copy of it.
    const bool copied = !vk.depth_read_view;
    if (copied && !vk_depth_texture_available() && (wants_fog || wants_underwater)) vk_copy_scene_depth();
    vk_hooks().scene_depth.draw_global_fog();
    vk_draw_underwater_view();
}

/// The screen map is complete with the view that is not seen through a portal: the scene pass begins, and stages may
/// sample the map from here on.
void FinishScreenMap() {
    if (!backEnd.scene.drawsScreenMap || backEnd.view.IsThroughPortal()) return;
    RB_EndSurface();
    const bool drawn = vk.pass_kind == kPassScreenMap;
    vk_end_render_pass();
    vk_begin_main_render_pass();
    vk.screenMap.available = drawn;
}

/// `subset` is the part of the view that the list drew last: the whole view, or what a trace left to raster.
void FinishView(bool outlined, vk_surface_subset subset) {
    R_VboClearStaticBatch();
    if (r_drawSun->integer) RB_DrawSunSprite(kSunScale, *builtinShaders.sun);
    RB_DarkenStencilShadows();
    DrawFlarePass();
    if (RB_ViewHasLitSurfaces()) {
        backEnd.projection2D = false;
        backEnd.skyDrawn = false;
        vk.cmd->depth_range = vk_depth_range::kNone;
        RB_DynamicLightPass(subset);
    }
    if (!outlined && r_celShadingWorld->integer) vk_draw_world_cel_outline();
    if (r_debugSurface->integer) DrawCollisionDebug();
    DrawWorldComposites();
    FinishScreenMap();
    backEnd.frame.viewDrawn = true;

    if (!backEnd.scene.HasWorld()) return;
    // Motion blur runs once a frame, over the scene's own view: not over the screen map's, nor over a mirror's or a
    // portal's, which are drawn before it and would take the frame's blur from it.
    const bool scenes_own_view = !backEnd.scene.drawsScreenMap && !backEnd.view.IsThroughPortal();
    if (vk.pass_kind == kPassMain && scenes_own_view) vk_draw_motion_blur();
    R_KeepShadowsForReport();
    R_NoteScreenshotCamera({backEnd.view.origin, backEnd.view.axis});
}

/// The drawing of one view's surfaces. Each of the passes between them runs once, ahead of the first shader sorted
/// after it.
class SortedSurfaceList {
public:
    SortedSurfaceList(Surfaces surfaces, vk_surface_subset subset) : surfaces_(surfaces), subset_(subset) {
        liquidSnapshotDue_ = LiquidPresent();
    }

    void Draw() {
        for (const DrawSurface& entry : surfaces_) {
            if (entry.use != SurfaceUse::kDrawn || !InSubset(entry)) continue;
            if (walk_.Continues(entry)) {
                RB_TessSurface(*entry.surface);
                continue;
            }
            const SortKeyFields fields = R_UnpackSortKey(entry.key);
            if (SkippedInScreenMap(fields)) continue;
            if (walk_.NeedsNewBatch(entry, fields)) {
                RB_EndSurface();
                RunPassesBefore(*fields.shader);
                R_BeginTessSurface(*fields.shader, fields.fogIndex);
            }
            walk_.Add(entry, fields);
        }
        walk_.Suspend();
        if (!receiversShaded_ && ShadesSunReceivers()) ShadeSunReceivers();
    }

    bool OutlinedWorld() const { return outlined_; }

private:
    bool InSubset(const DrawSurface& entry) const {
        if (subset_ == vk_surface_subset::kAll) return true;
        return vk_hooks().surface_is_traced(entry) == (subset_ == vk_surface_subset::kTraced);
    }

    /// A traced view draws its lists in two calls: the sun's cascades are received by the first, the traced
    /// surfaces, and the per-pixel lights are drawn by the second, over the rest.
    bool ShadesSunReceivers() const { return subset_ != vk_surface_subset::kUntraced; }

    /// Liquids get a snapshot of the scene when the view covers the whole render area.
    bool LiquidPresent() const {
        if (surfaces_.empty() || r_liquid->integer <= 0) return false;
        if (r_liquidRefraction->value <= 0 && r_liquidReflection->value <= 0) return false;
        const PixelRect& viewport = backEnd.view.viewport;
        if (viewport.x || viewport.y || uint32_t(viewport.width) != vk.render_width ||
            uint32_t(viewport.height) != vk.render_height || !vk.fbo || !vk.liquidSnapshot.color_descriptor)
            return false;
        for (const DrawSurface& entry : surfaces_) {
            if (entry.use == SurfaceUse::kDrawn && InSubset(entry) &&
                R_ShaderUsesLiquidEffect(*R_UnpackSortKey(entry.key).shader))
                return true;
        }
        return false;
    }

    static bool SkippedInScreenMap(const SortKeyFields& fields) {
        if (vk.pass_kind != kPassScreenMap || fields.entityNumber == kWorldEntityNumber) return false;
        return backEnd.scene.entities[size_t(fields.entityNumber)].renderfx & kRenderDepthHack;
    }

    void ShadeSunReceivers() {
        receiversShaded_ = true;
        RB_RenderShadowKind(kShadowPassSunReceivers, surfaces_);
    }

    template <typename Pass>
    void Run(Pass pass) {
        walk_.Suspend();
        pass();
    }

    /// The sun's shadow falls on the opaque surfaces before anything is drawn over them, lit or not.
    void RunTranslucentBoundaryPasses() {
        if (ShadesSunReceivers() && !receiversShaded_) Run([this] { ShadeSunReceivers(); });
        // The surfaces a trace shades are lit by it, or after a failed trace by the draw-view command.
        if (subset_ != vk_surface_subset::kTraced && RB_ViewHasLitSurfaces() && !lightsDrawn_) {
            lightsDrawn_ = true;
            Run([this] { RB_DynamicLightPass(subset_); });
        }
    }

    void RunPassesBefore(const Shader& shader) {
        const float sort = shader.sort;
        if (sort > kSortOpaque && !std::exchange(pastOpaque_, true) && vk.pass_kind == kPassMain &&
            backEnd.scene.HasWorld() && vk_depth_texture_ready()) {
            Run(vk_copy_scene_depth);
            depthCopied_ = true;
        }
        if (previousSort_ < kFirstTranslucentSort && sort >= kFirstTranslucentSort) RunTranslucentBoundaryPasses();
        previousSort_ = sort;
        if (sort > kSortOpaque && !outlined_ && RB_CelShadingWorldEnabled()) {
            Run(vk_draw_world_cel_outline);
            outlined_ = true;
        }
        if (liquidSnapshotDue_ && sort >= kFirstTranslucentSort && !depthCopied_) {
            Run(vk_copy_scene_depth);
            depthCopied_ = true;
        }
        if (liquidSnapshotDue_ && R_ShaderUsesLiquidEffect(shader)) {
            liquidSnapshotDue_ = false;
            Run(RB_CaptureLiquidSnapshot);
        }
    }

    Surfaces surfaces_;
    vk_surface_subset subset_;
    SurfaceWalk walk_;
    float previousSort_ = kSortBad;
    bool pastOpaque_ = false;
    bool depthCopied_ = false;
    bool lightsDrawn_ = false;
    bool receiversShaded_ = false;
    bool outlined_ = false;
    bool liquidSnapshotDue_ = false;
};

constexpr uint32_t kAllFaces = (1u << kCubeMapFaceCount) - 1;

/// The cube map's six faces, read from where the frame copied them.
void WriteCubeMapFaces() {
    vk_wait_queue_idle();
    const uint32_t size = vk_cubemap_capture_face_size();
    for (int face = 0; size && face < kCubeMapFaceCount; face++) {
        Picture picture{int(size), int(size)};
        if (!vk_read_cubemap_face(picture.pixels.data(), face, size)) {
            R_Warn("WARNING: screenshot cubemap cancelled: Vulkan face %d readback is incomplete.\n", face);
            break;
        }
        R_WriteCubeMapFacePicture(face, std::move(picture));
    }
}

/// Once every face is in, or the capture was given up.
void FinishCubeMap() {
    if (!cubeMapCapture.dropped && vk.cubemap_capture.ready_mask != kAllFaces) return;
    if (!cubeMapCapture.dropped) WriteCubeMapFaces();
    vk_destroy_cubemap_capture();
    R_FinishCubeMap();
}

}  // namespace

void RB_ResetViewFrameFlags() { frameFinished = gridDrawn = false; }

void RB_DrawViewCommand(const DrawViewCommand& command) {
    vk_hooks().note_pass(vk_command_pass::kDrawSurfaces);
    RB_EndSurface();
    BloomBeforeOverlay(command.scene);
    RB_TakeView(command);
    R_VboClearStaticBatch();
    Backend_LoadProjection(backEnd.view.projection);
    RB_MakeEntityCurrent(kWorldEntityNumber, backEnd.scene.seconds);

    RB_RenderShadowMaps(command.surfaces);
    BeginView();
    const bool traced = vk_hooks().view_is_traced();
    vk_hooks().begin_view(traced);
    if (!traced) {
        FinishView(RB_DrawSortedSurfaceList(command.surfaces), vk_surface_subset::kAll);
        return;
    }
    RB_DrawSortedSurfaceList(command.surfaces, vk_surface_subset::kTraced);
    vk_hooks().trace_view();
    FinishView(RB_DrawSortedSurfaceList(command.surfaces, vk_surface_subset::kUntraced), vk_surface_subset::kUntraced);
}

bool RB_DrawSortedSurfaceList(Surfaces surfaces, vk_surface_subset subset) {
    if (vk.pass_kind == kPassMain && backEnd.scene.HasWorld() && !backEnd.view.IsThroughPortal() &&
        !cubeMapCapture.active) {
        vk.liquidSnapshot.available = false;
    }
    if (subset != vk_surface_subset::kUntraced) backEnd.counters.surfaces += int(surfaces.size());
    SortedSurfaceList list(surfaces, subset);
    list.Draw();
    vk_batch.draw_depth_range = vk_depth_range::kFull;
    return list.OutlinedWorld();
}

void RB_ShowImageGrid() {
    gridDrawn = true;
    RB_ShowImages();
}

void RB_ExecuteSwapBuffers() {
    vk_hooks().note_pass(vk_command_pass::kSwapBuffers);
    RB_EndSurface();
    if (r_showImages->integer && !gridDrawn) RB_ShowImageGrid();

    // A frame dropped to grow the geometry buffers is not presented, and its captures wait for the next one.
    const bool recorded = !vk.geometry_buffer_pending_size;
    vk_end_frame();
    if (backEnd.frame.viewDrawn && !frameFinished) vk_wait_queue_idle();
    if (recorded && (R_ScreenshotPending() || R_LevelshotPending())) R_WritePendingScreenshots();
    if (recorded && cubeMapCapture.active) FinishCubeMap();

    vk_present_frame();
    backEnd.projection2D = false;
    backEnd.frame = {};
    RB_ResetViewFrameFlags();
    vk_hooks().note_passes_end(true);
}
