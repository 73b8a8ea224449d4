#pragma once

#include <span>

#include "renderer/common/scene/draw_surface.h"
#include "renderer/common/shadows/shadow_plan.h"

// The shadow maps of a view, drawn into the back end's atlases before the view's surfaces, and the sun's shadows laid
// over its opaque surfaces after them. An atlas or a cube face is drawn again only when what shapes it has changed.

/// The maps that `backEnd.shadows` plans for the view, over its sorted surfaces.
void RB_RenderShadowMaps(std::span<const DrawSurface> surfaces);
/// Runs one pass of `backEnd.shadows`, if the plan has it.
void RB_RenderShadowKind(ShadowPassKind kind, std::span<const DrawSurface> surfaces);
/// Whether the sun's atlas holds this view's shadows, so that its receivers may be drawn.
bool RB_SunShadowAtlasPublished();
/// The level's surfaces are about to go: what the atlases hold must not be used again.
void R_ForgetCachedShadows();
