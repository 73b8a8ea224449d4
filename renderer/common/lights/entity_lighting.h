#pragma once

#include "renderer/common/scene/scene_state.h"

/// cg_shadows: how models cast shadows outside of shadow maps.
enum ModelShadowMode { kModelShadowsOff, kModelShadowsBlob, kModelShadowsStencil, kModelShadowsProjected };

/// Fills the entity's lighting, unless that was done before.
void R_LightSceneEntity(const SceneState& scene, SceneEntity& entity);
/// R_DlightMode for the view being gathered, asked of the back end once for the view.
DlightMode R_ViewDlightMode();
/// Drops the light and the light mode kept from the last view, for a front end whose count of views starts again.
void R_ForgetEntityLights();
