#pragma once

#include <cstdint>
#include <utility>

#include "renderer/common/shadows/shadow_plan.h"

// The three depth atlases that shadow maps are drawn into. Each has a generation, which changes whenever it is made
// or deleted, and a mark for being drawn in the current frame.

uint32_t R_ShadowAtlasGeneration(ShadowAtlasKind kind);
/// Empty when there is no atlas.
const ShadowAtlasLayout& R_ShadowAtlasLayout(ShadowAtlasKind kind);

/// Makes the sun's atlas if the settings and the programs allow one. Whether it exists.
bool R_SunShadowAtlasEnsure();
/// These also need the atlas drawn in this frame.
bool R_SunShadowAtlasReady();
bool R_DlightShadowAtlasReady();
bool R_SpotShadowAtlasRendered();
/// Whether the spot lights' atlas exists.
bool RB_SpotShadowAtlasReady();

/// These bind the atlas's framebuffer over the whole atlas, for depth alone. False when there is none.
bool RB_BeginSunShadowPass();
bool RB_BeginDlightShadowPass();
bool RB_BeginSpotShadowPass();
/// These return to the scene's target, and mark the atlas drawn.
void RB_EndSunShadowPass();
void RB_EndDlightShadowPass();
void RB_EndSpotShadowPass();

/// Binds the atlas on the unit if it can be sampled, else unbinds the unit. The unit stays selected.
void RB_BindSunShadowAtlas(int unit);
void RB_BindDlightShadowAtlas(int unit);
void RB_BindSpotShadowAtlas(int unit);
