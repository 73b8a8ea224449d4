#pragma once

#include "renderer/common/scene/scene_entity.h"

struct ShadowCasterContext;

/// Queues the surfaces of the scene's entities for the current view.
void R_AddEntitySurfaces();
/// Hands the current entity to the code of its kind of model. False when it has no model.
bool R_AddModelSurfaces(SceneEntity& entity, ShadowCasterContext* casters);
