#pragma once

struct SceneState;

// The scene's surface-light proxies that the ray tracer turns into lights of its own.

/// Fills the scene's selected proxies, best first, and adds to the proxies' promotion counters what was left out.
void R_SelectSurfaceLightProxies(SceneState& scene);
