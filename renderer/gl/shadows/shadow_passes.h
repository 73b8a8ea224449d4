#pragma once

#include <span>

#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/shadows/shadow_plan.h"

/// Runs one pass of `backEnd.shadows`, if the plan has it, over the view's surfaces.
void RB_RenderShadowKind(ShadowPassKind kind, std::span<const DrawSurface> surfaces);
bool RB_SpotShadowAtlasReady();
/// The level's surfaces are about to go: what the atlases hold must not be used again.
void R_ForgetCachedShadows();
