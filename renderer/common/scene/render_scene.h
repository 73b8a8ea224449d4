#pragma once

#include "renderer/common/scene/view.h"

/// Renders the front end's scene from its own camera, as the next scene of the frame.
void R_RenderSceneView(std::span<DynamicLight> lights);

/// Renders the front end's scene as the six faces of the cube map that is being captured. False when the capture had to
/// be cancelled before the front face.
bool R_RenderScreenshotCubeFaces();
