#pragma once

struct BrushModel;
struct SceneEntity;

/// Queues the surfaces of the world that the current view sees, and finds its visible bounds.
void R_AddWorldSurfaces();
/// The entity is the current one.
void R_AddBrushModelSurfaces(SceneEntity& entity, const BrushModel& model);
