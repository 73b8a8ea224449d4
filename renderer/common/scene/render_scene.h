#pragma once

#include "renderer/common/scene/view.h"

struct SceneState;

/// Renders the front end's scene from its own camera, as the next scene of the frame.
void R_RenderSceneView(std::span<DynamicLight> lights);

/// Renders the front end's scene as the six faces of the cube map that is being captured. False when the capture had to
/// be cancelled before the front face.
bool R_RenderScreenshotCubeFaces();

/// Chooses the scene's surface-light proxies for a back end that turns them into lights of its own. Runs after the
/// proxies' promotion to dynamic lights, before the scene is viewed.
using SceneProxySelector = void (*)(SceneState& scene);
void R_SetSceneProxySelector(SceneProxySelector selector);
