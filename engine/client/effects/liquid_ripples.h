#pragma once

#include "abi/renderer/scene.h"

// Makes ripples where players, missiles and the view meet the surface of a liquid.

/// The client game reported where an entity is.
void CL_UpdateEntityRipples(int entity, Vec3 origin);
/// The client game is about to render a scene, which may be null.
void CL_UpdateViewRipples(const SceneDef* scene);

/// When the client game loads and unloads.
void CL_ResetRippleState();
