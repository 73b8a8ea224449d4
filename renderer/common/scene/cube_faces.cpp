/*
 * Draws the faces of a screenshot cube map as views within one frame. The other faces come first,
 * each queued for capture after it is drawn, and the front face comes last with the draw-surface
 * room that remains. They all fill the same frame lists, so each face has a budget, and the first
 * failure cancels the capture.
 */
#include <algorithm>

#include "base/scope_exit.h"
#include "renderer/common/capture/cube_map.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/lights/light_submission.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/scene/frame_data.h"
#include "renderer/common/scene/front_end.h"
#include "renderer/common/scene/render_scene.h"
#include "renderer/common/settings/registration.h"

namespace {

constexpr int kFrontFace = 0;
constexpr float kFaceFov = 90;
constexpr const char* kCommandsFull = "the render-command buffer is full";

/// How each face looks, in terms of the camera's own forward, left and up.
constexpr Axis kFaceAxes[kCubeMapFaceCount] = {
    kIdentityAxis,
    {{{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}},
    {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}},
    {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}},
    {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}},
    {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}},
};

void Cancel(const char* reason) {
    cubeMapCapture = {};
    services.SetCvarForced(kCaptureActiveCvar, "0");
    R_Warn("WARNING: screenshot cubemap cancelled: %s\n", reason);
}

/// Renders into the top left corner of the screen. False when some of the face's surfaces were dropped.
bool RenderFace(int face, size_t surfaceBudget) {
    SceneState& scene = frontEnd.scene;
    const SceneDef camera = scene;
    // Runs on every return, so that the next face turns the camera's own axes and not those of the
    // face before.
    const ScopeExit restore([&] {
        static_cast<SceneDef&>(scene) = camera;
        frameData.drawSurfaceLimit = kMaxDrawSurfaces;
    });
    scene.x = scene.y = 0;
    scene.width = scene.height = std::min(display.config.videoWidth, display.config.videoHeight);
    scene.fovX = scene.fovY = kFaceFov;
    scene.viewAxis = B_Matrix3Multiply(kFaceAxes[face], camera.viewAxis);
    scene.flags |= kSceneAuxiliary;
    cubeMapCapture.views[face] = {scene.viewOrigin, scene.viewAxis};

    // The limit is a total, not an allowance: with 30000 surfaces queued, a budget of 10000 makes
    // it 40000.
    frameData.drawSurfaceLimit = frameData.drawSurfaces.Count() + surfaceBudget;
    frameData.overflowed = false;
    // Lit surfaces are linked into the light itself, so the other faces work on copies and leave
    // the scene's lights to the front face.
    R_RenderSceneView(face == kFrontFace ? scene.lights : R_CopyLightsForView(scene.lights));
    return !frameData.overflowed;
}

/// The reason why it failed, or null.
const char* CaptureOtherFaces(const PixelRect& area) {
    if (area.IsEmpty()) return "the capture target has invalid dimensions";
    for (int face = kFrontFace + 1; face < kCubeMapFaceCount; ++face) {
        // Counts this face, the later ones and the front face. Of 120000 free entries face 1 may
        // take 120000 / 6 = 20000; if it uses 5000, face 2 may take 115000 / 5 = 23000.
        const size_t facesLeft = kCubeMapFaceCount + 1 - face;
        const size_t share = frameData.drawSurfaces.Room() / facesLeft;
        if (share == 0) return "the frame draw-surface buffer is full";
        if (!RenderFace(face, share)) return "a face exceeded its safe draw-surface budget";
        if (!cubeMapCapture.dropped) R_QueueCubeMapFace(face, area);
        if (cubeMapCapture.dropped) return kCommandsFull;
    }
    return nullptr;
}

}  // namespace

bool R_RenderScreenshotCubeFaces() {
    const int size = std::min(display.captureWidth, display.captureHeight);
    const PixelRect area = {0, display.captureHeight - size, size, size};
    if (const char* failure = CaptureOtherFaces(area)) {
        Cancel(failure);
        return false;
    }

    cubeMapCapture.frontFaceArea = area;
    cubeMapCapture.frontFacePending = true;
    if (!RenderFace(kFrontFace, frameData.drawSurfaces.Room())) {
        Cancel("the front face exceeded the remaining draw-surface budget");
    } else if (cubeMapCapture.dropped) {
        Cancel(kCommandsFull);
    }
    // True even if the front face was cancelled, since its view has been rendered by then.
    return true;
}
