#pragma once

#include "abi/game/player_state.h"
#include "base/math/color.h"
#include "base/math/vec3.h"

// The panels and boards that the HUD frame draws, in the order that it decides.

/// At the widescreen alignment that the frame has set.
void CG_DrawCrosshair();
/// Notes a hit that the player landed between the two states, with its strength, for the crosshair to answer.
void CG_RecordHitFeedback(const playerState& player, const playerState& previous);
void CG_DrawVignette();

/// The viewed player watches: a spectator, free or following.
bool CG_SpectatorHudActive();
void CG_DrawSpectatorMenus();
void CG_DrawItemTimers();
void CG_DrawTeamVitals();

void CG_DrawRewards();
void CG_DrawInputCommands();
void CG_DrawSpeedometer();
/// Returns y - 48 when it draws or would draw, else y.
float CG_DrawItemPickup(float y);
void CG_DrawVoiceChatIndicator();
void CG_DrawDemoControls();

/// Both return the y where the next panel of the column may start.
float CG_DrawFramesPerSecond(float y);
float CG_DrawTeamOverlay(float y, bool rightSide, bool downward);
/// A client's head in the rectangle, turned by `angles`, tinted by `colour` when it is not null.
void CG_DrawHead(float x, float y, float width, float height, int clientNum, Vec3 angles, const Color* colour);

/// The scoreboard menu of the game type; with `end` the one of the end of the match.
const char* CG_ScoreMenuName(bool end);
