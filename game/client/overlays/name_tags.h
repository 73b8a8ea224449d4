#pragma once

#include "base/math/color.h"

/// Names, health and powerups above the other players.
void CG_DrawOverheadNames();
/// The name of `cg.crosshairClient`, and a teammate's health and armour.
void CG_DrawCrosshairName(Color colour);
