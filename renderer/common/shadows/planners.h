#pragma once

#include "renderer/common/shadows/shadow_plan.h"

// The three parts of R_PlanViewShadows. Each fills an empty plan for the current view.

void R_PlanSunShadows(SunShadowPlan& plan);
void R_PlanDynamicLightShadows(CubeShadowPlan& plan);
void R_PlanSpotShadows(SpotShadowPlan& plan);

/// r_csmDebugFallback: the failure that is pretended.
enum PretendedFallback { kPretendNothing, kPretendNoWorld, kPretendNoSun, kPretendNoAtlas, kPretendZeroCascades };
