/*
 * Loads the input as a world map and, if that raises no error, renders it in two dynamic light
 * modes. It then clips a decal, reads the entity tokens to their end and lists the adverts. One
 * rig serves all inputs and is restarted for each.
 */
#include "renderer/common/world/decals.h"
#include "tests/support/renderer_scene/scene_rig.h"

namespace {

/// Looks at the map with everything turned on that walks its data.
void Explore(SceneRig& rig) {
    for (const char* cvar : {"r_csmShadows", "r_spotShadows", "r_surfaceLightProxies", "r_surfaceLightProxyShadows",
                             "r_marksOnTriangleMeshes"}) {
        rig.SetCvar(cvar, "1");
    }
    // Relies on a loaded map having at least one model.
    const Vec3 eye = world->models.front().bounds.Center();
    for (const char* lightMode : {"0", "2"}) {
        rig.SetCvar("r_dlightMode", lightMode);
        rig.NextFrame();
        for (const Model& model : rig.models) {
            const refEntity entity = {.model = model.index, .axis = kIdentityAxis};
            RE_AddRefEntityToScene(&entity, false);
        }
        const refEntity marker = {.reType = kRefPortalMarker};
        RE_AddRefEntityToScene(&marker, false);
        RE_AddDynamicLight(eye, 2000, 1, 1, 1);
        rig.Render(CameraAt(eye, {30, 10, 0}));
    }

    // The small buffers, 64 points and 8 fragments, make it easy for a dense map to reach the
    // clipper's limits.
    const Vec3 corners[] = {{-99, -99, 1}, {0, 99, 1}, {99, -99, 1}};
    Vec3 points[64];
    DecalFragment fragments[8];
    RE_ClipDecalFragments(std::size(corners), corners, {0, 0, -20}, std::size(points), points, std::size(fragments),
                          fragments);
    for (char token[16]; RE_ReadEntityToken(token, sizeof(token));) continue;
    rig.RunCommand(R_AdvertList_f, {"advertlist"});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Making the lists of a frame takes far longer than loading a small map.
    static SceneRig rig;
    rig.Restart();
    rig.TakePrinted();
    // Prepared after the restart and before the load, so that a map can name these two shaders and
    // get a light-emitting surface or one with portal sorting.
    rig.ShaderNamed("lamp").surfaceLight = {.present = true, .value = 500, .subdivide = 64};
    rig.ShaderNamed("glass", kSortPortal);
    rig.AddFile(SceneRig::kMapPath, ByteSpan(data, size));
    if (ErrorOf([] { RE_LoadWorldMap(SceneRig::kMapPath); }).empty()) Explore(rig);
    return 0;
}
