#include "renderer/common/scene/render_scene.h"

#include "base/scope_exit.h"
#include "renderer/common/backend.h"
#include "renderer/common/capture/cube_map.h"
#include "renderer/common/commands/render_commands.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/lights/light_submission.h"
#include "renderer/common/lights/map_lights.h"
#include "renderer/common/lights/test_lights.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/scene/liquids.h"
#include "renderer/common/scene/scene.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/world/world.h"

namespace {

SceneProxySelector proxySelector = nullptr;

std::span<DynamicLight> SceneLights() {
    if (!r_dynamiclight->integer || display.config.hardwareKind == kHardwareVertexLightOnly) return {};
    const std::span<DynamicLight> lights = frameData.lights.Scene();
    const bool tooManyForMasks = R_DlightMode() == kDlightsProjected && lights.size() > kMaxMaskedLights;
    return tooManyForMasks ? lights.first(kMaxMaskedLights) : lights;
}

void BeginScene(const SceneDef& definition) {
    SceneState& scene = frontEnd.scene;
    static_cast<SceneDef&>(scene) = definition;
    if (scene.HasWorld()) R_AddTestDlights(scene);
    R_PromoteStaticLights(scene);
    R_PromoteSurfaceLightProxies(scene);
    scene.selectedProxies.clear();
    if (proxySelector) proxySelector(scene);

    scene.seconds = scene.time * 0.001;
    scene.entities = frameData.entities.Scene();
    scene.lights = SceneLights();
    scene.polygons = frameData.polygons.Scene();
    R_GatherLiquidRipples(scene);
    scene.underwater = R_AdvanceUnderwaterFade(scene);
}

bool CubeMapWantsScene() {
    return cubeMapCapture.active && !cubeMapCapture.frontFacePending && renderer.frameCount > 1 &&
           frontEnd.scene.HasWorld();
}

/// A back end that draws the screen map as a view of its own begins its frame with it, so the copy can be queued only
/// while nothing but the choice of draw buffer came before the scene. With r_portalOnly a view that sees a portal
/// queues only the portal's view: the screen-map view would leave nothing to end the screen-map pass, and the frame
/// would show nothing.
bool ScreenMapViewWanted() {
    return Backend_Traits().drawsScreenMapView && R_AnyShaderSamplesScreen() && !r_portalOnly->integer &&
           renderCommands.LastKind() == CMD_DRAW_BUFFER;
}

/// The same camera once more, ahead of the scene's own view and with lights of its own. The two share the scene's
/// number, so the scene is still the frame's first.
void RenderScreenMapView() {
    SceneState& scene = frontEnd.scene;
    scene.drawsScreenMap = true;
    const ScopeExit restore([&] {
        scene.drawsScreenMap = false;
        --renderer.frameSceneCount;
    });
    R_RenderSceneView(R_CopyLightsForView(scene.lights));
}

}  // namespace

void R_SetSceneProxySelector(SceneProxySelector selector) { proxySelector = selector; }

void R_RenderSceneView(std::span<DynamicLight> lights) {
    const SceneState& scene = frontEnd.scene;
    const int bottom = B_WrappingSub(display.config.videoHeight, B_WrappingAdd(scene.y, scene.height));
    const PixelRect viewport = {scene.x, bottom, scene.width, scene.height};
    ++renderer.frameSceneCount;
    R_ProcessView({.origin = scene.viewOrigin,
                   .axis = scene.viewAxis,
                   .pvsOrigin = scene.viewOrigin,
                   .viewport = viewport,
                   .scissor = viewport,
                   .fovX = scene.fovX,
                   .fovY = scene.fovY,
                   .stereoFrame = scene.stereoFrame,
                   .lights = lights});
}

void R_RenderScene(const SceneDef* scene) {
    if (!renderer.registered || r_norefresh->integer) return;
    const int start = R_NowMilliseconds();
    if (!world && !(scene->flags & RDF_NOWORLDMODEL)) R_Drop("R_RenderScene: NULL worldmodel");

    BeginScene(*scene);
    const bool renderedAsCubeMap = CubeMapWantsScene() && R_RenderScreenshotCubeFaces();
    if (!renderedAsCubeMap) {
        if (ScreenMapViewWanted()) RenderScreenMapView();
        R_RenderSceneView(frontEnd.scene.lights);
    }

    frameData.BeginScene();
    renderer.frontEndMilliseconds += B_WrappingSub(R_NowMilliseconds(), start);
}
