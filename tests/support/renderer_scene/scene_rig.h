#pragma once

#include <deque>
#include <functional>

#include "abi/world/bsp_file.h"
#include "renderer/common/models/model.h"
#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/scene/scene.h"
#include "renderer/common/shadows/shadow_plan.h"
#include "renderer/common/world/ad_cells.h"
#include "tests/support/renderer/test_backend.h"

/// What a view's render command would hold.
struct QueuedView {
    SceneState scene;
    ViewSetup view;
    ShadowPlan shadows;
    std::span<const DrawSurface> surfaces;

    /// Null when the surface is not in the view.
    const DrawSurface* Find(const WorldSurface& surface) const;
};

/// A registered renderer of which only the scene and world code is real.
class SceneRig : public TestBackendEngine {
public:
    static constexpr const char* kMapPath = "maps/test.bsp";

    SceneRig();

    /// The shader of that name, for the test to shape. A new one is opaque and takes dynamic lights.
    Shader& ShaderNamed(const std::string& name, float sort = kSortOpaque);
    void LoadMap(const BspFile& file);
    /// Forgets the map and all shaders and models, as a new level does.
    void Restart();

    /// Forgets the last frame's views and all that was added for them.
    void NextFrame();
    /// Returns the scene's own view, which is the last that it queues.
    const QueuedView& Render(const SceneDef& scene);

    std::deque<Shader> shaders;
    std::vector<Shader*> sortedShaders;
    std::deque<Model> models;
    std::deque<QueuedView> views;
    std::vector<OcclusionQueryRecord> queries;
    std::vector<int> capturedFaces;
    std::vector<std::string> remaps;  ///< "old>new"
    /// Told of each shader that the renderer asks for by name, as it asks.
    std::function<void(const Shader&)> shaderAskedFor;
};

/// 640 by 480 with a field of view of 90 degrees across.
SceneDef CameraAt(Vec3 origin, Vec3 angles = {});
