#pragma once

#include "renderer/common/scene/scene_state.h"

/// Hands the scene the newest ripples that are alive at its time.
void R_GatherLiquidRipples(SceneState& scene);
/// Moves the fade into and out of the underwater view on to the scene's time.
UnderwaterFade R_AdvanceUnderwaterFade(const SceneState& scene);
