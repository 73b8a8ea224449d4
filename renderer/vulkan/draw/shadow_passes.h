#pragma once

#include <span>

#include "renderer/common/shadows/shadow_plan.h"

struct DrawSurface;

// The shadow maps of a view, drawn before its surfaces, and the sun's shadows laid over them afterwards.

/// One kind of the view's shadow pass schedule, over the view's sorted surfaces.
void RB_RenderShadowKind(ShadowPassKind kind, std::span<const DrawSurface> surfaces);
/// The level is released: what the shadow passes keep of its surfaces points into it.
void R_ForgetCachedShadows();
