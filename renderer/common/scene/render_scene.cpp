#include "renderer/common/scene/render_scene.h"

#include "renderer/common/capture/cube_map.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/lights/map_lights.h"
#include "renderer/common/lights/test_lights.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/scene/liquids.h"
#include "renderer/common/scene/scene.h"
#include "renderer/common/settings/cvars.h"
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
    if (!renderedAsCubeMap) R_RenderSceneView(frontEnd.scene.lights);

    frameData.BeginScene();
    renderer.frontEndMilliseconds += B_WrappingSub(R_NowMilliseconds(), start);
}
