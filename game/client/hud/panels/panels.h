#pragma once

#include "base/math/color.h"
#include "game/menu/display_context.h"

// The panels that the HUD frame draws by itself, outside the menu files.

// The spectator's view.
/// A spectator, free or following.
bool CG_SpectatorHudActive();
void CG_DrawSpectatorMenus();
/// Owner draw 35.
void CG_DrawSpectatorMessages(float x, float y);
void CG_DrawTeamVitals();
/// The box of teammates' vitals, from `y` up or down. Returns where the next panel may start.
float CG_DrawTeamOverlay(float y, bool rightSide, bool downward);

// The player's own view.
void CG_DrawCrosshair();
/// The palette of the crosshair settings, 1..26; any other entry gives the first.
Color CG_CrosshairPaletteColor(int entry);
/// Returns the y below its text.
float CG_DrawFramesPerSecond(float y);
void CG_DrawSpeedometer();
/// Owner draw 96.
void CG_DrawSpeedText(const OwnerDrawCall& call);
void CG_DrawInputCommands();
/// Returns `y` less the panel's height when it draws, else `y`.
float CG_DrawItemPickup(float y);
void CG_DrawRewards();
void CG_DrawVignette();
void CG_DrawVoiceChatIndicator();
void CG_DrawDemoControls();

/// The colour of a team in the overlay and the vitals columns.
Color CG_TeamOverlayColour(int team);
