#pragma once

#include "abi/renderer/scene.h"
#include "game/menu/records.h"

// The pieces of the 2D frame that belong to no panel.

void CG_DrawHudLayer(StereoFrame eye);

/// Ends the centre print, as an announcement print does.
void CG_CancelCenterText();
void CG_DrawCenterText();

void CG_DrawLagometer();
/// The mean of the pings that the ring holds, outside demos.
void CG_UpdateAveragePing();

/// Keeps a spectator on the level's first scoreboard, and lets everyone else go.
void CG_CheckLevelStartScoreboard();
/// True when a scoreboard menu was painted.
bool CG_DrawScoreboardMenu();
/// The scoreboard menu that was last chosen, or null.
MenuRecord* CG_CurrentScoreboardMenu();
/// Hides the scoreboard, fading it out when it was up.
void CG_HideScoreboard();

/// Finds the client under the crosshair and names them.
void CG_ScanCrosshairTarget();
/// The column at the right edge: team overlay, figures, timer, attacker.
void CG_DrawCornerInfo(StereoFrame eye);

/// Forgets what the HUD shows of the player that was watched.
void CG_ResetViewState();
