#pragma once

#include "base/math/color.h"
#include "game/client/hud/panels.h"
#include "game/menu/display_context.h"

// What the panels offer beyond what the frame draws of them.

/// Owner draw 35.
void CG_DrawSpectatorMessages(float x, float y);
/// Owner draw 96.
void CG_DrawSpeedText(const OwnerDrawCall& call);
/// The palette of the crosshair settings, 1..26; any other entry gives the first.
Color CG_CrosshairPaletteColor(int entry);
/// The colour of a team in the overlay and the vitals columns.
Color CG_TeamOverlayColour(int team);
