/*
 * Lets the scene and world code run in a test by defining the shader, image, model, command and
 * tessellator functions that it calls. These are free functions, so they reach the test's state
 * through one file-wide pointer. The test loads a map or renders a scene through the rig, the
 * renderer calls back into the functions here, and what they record stays in the rig's containers.
 */
#include "tests/support/renderer_scene/scene_rig.h"

#include <algorithm>

#include "base/text/text.h"
#include "renderer/common/capture/cube_map.h"
#include "renderer/common/commands/command_list.h"
#include "renderer/common/engine/memory.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/images/color_tables.h"
#include "renderer/common/lights/light_submission.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/shaders/registry.h"
#include "renderer/common/shadows/world_casters.h"
#include "renderer/common/tessellator/tessellator.h"
#include "renderer/common/world/triangles.h"
#include "tools/datagen/formats/bsp_writer.h"

namespace {

// Set by the constructor and not cleared afterwards, so the functions below need a rig that is
// still alive.
SceneRig* rig;

}  // namespace

const DrawSurface* QueuedView::Find(const WorldSurface& surface) const {
    const auto found = std::ranges::find(surfaces, surface.data, &DrawSurface::surface);
    return found != surfaces.end() ? &*found : nullptr;
}

SceneRig::SceneRig() {
    rig = this;
    services.ClusterVisibility = [](int cluster) -> const uint8_t* {
        if (!world->visibility || !B_InRange(cluster, world->clusterCount)) return nullptr;
        return world->visibility + cluster * world->visibilityRowBytes;
    };
    overbright = {};
    cubeMapCapture = {};
    R_ResetFrontEnd();
    R_AllocFrameData();
    SetHunkMark();
    renderer.registered = true;
    Restart();
}

void SceneRig::Restart() {
    NextFrame();
    R_ForgetWorldCasterLists();
    R_ForgetWorld();
    RewindHunk();
    shaders.clear();
    sortedShaders.clear();
    models.clear();
    R_ForgetMuzzleFlashModels();
    remaps.clear();
    // The first shader gets index 0 and the first model slot 0. A full shader table and an unknown
    // model handle fall back on these, so both are made before anything else.
    builtinShaders = {.missing = &ShaderNamed("<default>")};
    R_AllocModel();
}

Shader& SceneRig::ShaderNamed(const std::string& name, float sort) {
    for (Shader& shader : shaders) {
        if (name == shader.name) return shader;
    }
    if (shaders.size() == MAX_SHADERS) return shaders.front();
    // A deque does not move its elements as it grows, so the references handed out and the
    // pointers in sortedShaders hold until Restart.
    Shader& shader =
        shaders.emplace_back(Shader{.index = static_cast<int>(shaders.size()), .sort = sort, .dlightStage = 0});
    B_strncpyz(shader.name, name);
    // Goes after the shaders of equal sort, which thus keep the order they were made in. With
    // sorts 3, 3 and 8, a new 3 lands at position 2 and the 8 moves to 3, so the indexes are
    // renumbered and the queued keys are told where the shift begins.
    sortedShaders.insert(std::ranges::upper_bound(sortedShaders, sort, {}, &Shader::sort), &shader);
    for (int i = 0; i < std::ssize(sortedShaders); ++i) sortedShaders[i]->sortedIndex = i;
    R_ShiftQueuedSortKeys(shader.sortedIndex);
    return shader;
}

void SceneRig::LoadMap(const BspFile& file) {
    AddFile(kMapPath, datagen::WriteBsp(file));
    RE_LoadWorldMap(kMapPath);
}

void SceneRig::NextFrame() {
    R_ResetFrameLists();
    RE_ResetScene();
    ++renderer.frameCount;
    renderer.frameSceneCount = 0;
}

// With no view queued, 0 - 1 wraps to the largest index and at() throws. The reference is good
// until the views are next cleared.
const QueuedView& SceneRig::Render(const SceneDef& scene) {
    R_RenderScene(&scene);
    return views.at(views.size() - 1);
}

SceneDef CameraAt(Vec3 origin, Vec3 angles) {
    return {.width = 640,
            .height = 480,
            .fovX = 90,
            .fovY = 73.74f,
            .viewOrigin = origin,
            .viewAxis = B_AxisFromAngles(angles)};
}

// Shaders.

BuiltinShaders builtinShaders;

// One name is one shader whatever the lightmap, and the last request's lightmap stays. The hook
// runs after that is set but before the caller gets the shader.
Shader* R_FindOrLoadShader(const char* name, int lightmap, bool) {
    Shader& shader = rig->ShaderNamed(name);
    shader.lightmapIndex = lightmap;
    if (rig->shaderAskedFor) rig->shaderAskedFor(shader);
    return &shader;
}

Shader* R_GetShaderByHandle(ShaderHandle handle) { return &rig->shaders.at(handle); }
std::span<Shader* const> R_SortedShaders() { return rig->sortedShaders; }
void RE_RemapShader(const char* from, const char* to, const char*) {
    rig->remaps.push_back(std::string(from) + ">" + to);
}

// Images.

Overbright overbright;

Image* R_CreateImage(const char* name, const char*, const ByteColor* pixels, int width, int height, uint32_t flags) {
    const char* storedName = R_HunkCopy(std::span(name, std::string_view(name).size() + 1)).data();
    Image& image = R_HunkNew<Image>() = {.name = storedName, .width = width, .height = height, .flags = flags};
    Backend_UploadTexture(image, 0, {0, 0, width, height}, pixels, false);
    return &image;
}

void R_UploadSubImage(const ByteColor* pixels, const PixelRect& area, Image& image) {
    Backend_UploadTexture(image, 0, area, pixels, true);
}

// Models: only those of the map have surfaces.

Model* R_AllocModel() {
    if (rig->models.size() == kMaxModels) return nullptr;
    return &rig->models.emplace_back(Model{.index = static_cast<int>(rig->models.size())});
}

const Model& R_ModelForHandle(ModelHandle handle) {
    return rig->models[B_InRange(handle, std::ssize(rig->models)) ? handle : 0];
}

void R_AddMD3Surfaces(SceneEntity&, ShadowCasterContext*) {}
void R_MDRAddAnimSurfaces(SceneEntity&, ShadowCasterContext*) {}
void R_AddIQMSurfaces(SceneEntity&, ShadowCasterContext*) {}

// Render commands.

void R_ClearCommandList() {
    rig->views.clear();
    rig->queries.clear();
}

// Scene, view and shadow plan are copied, so later changes to the globals do not reach a queued
// view. The surfaces are only referred to.
void R_QueueDrawView(std::span<const DrawSurface> surfaces) {
    rig->views.push_back({frontEnd.scene, frontEnd.view, shadowPlan, surfaces});
}

void R_QueueOcclusionQueries(std::span<const OcclusionQueryRecord> records) {
    rig->queries.assign(records.begin(), records.end());
}
void R_QueueCubeMapFace(int face, const PixelRect&) { rig->capturedFaces.push_back(face); }

// The tessellator, for the surfaces of the map.

void RB_EndSurface() { tess.indexCount = tess.vertexCount = 0; }

void R_BeginTessSurface(const Shader& shader, int) {
    RB_EndSurface();
    tess.shader = &shader;
}

void RB_TessSurface(const Surface& surface) {
    if (!R_IsWorldGeometry(surface)) return;
    R_ForEachTriangle(surface.As<WorldGeometry>(), [](const Triangle& triangle) {
        // Corners are not shared: two triangles give six vertices with indexes 0 to 5. A triangle
        // that would not fit whole is dropped, so the arrays are not overrun.
        if (tess.vertexCount + 3 > SHADER_MAX_VERTEXES) return;
        for (const BspVertex* corner : triangle.corners) {
            tess.xyz[tess.vertexCount] = Vec4::From(corner->position, 1);
            tess.normal[tess.vertexCount] = Vec4::From(corner->normal, 0);
            tess.indexes[tess.indexCount++] = tess.vertexCount++;
        }
    });
}
