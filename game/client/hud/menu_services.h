#pragma once

#include "game/menu/display_context.h"

// What the menu system asks of the HUD, through the display context.

void CG_DrawOwnerItem(const OwnerDrawCall& call);
float CG_OwnerItemValue(int ownerDraw);
bool CG_OwnerItemVisibleEither(OwnerDrawFlags flags, OwnerDrawFlags2 flags2);
/// The colour of the viewed player's team.
void CG_TeamBackgroundColor(Color& colour);

/// "Tied for 2nd place with 7", "Red leads Blue, 3 to 1" and so on.
const char* CG_StandingText();
/// "Fragged by ...", or empty.
const char* CG_FraggedByText();

/// As the scoreboards' files and menus spell it; null for a game type without a scoreboard of its own.
const char* CG_GametypeShortName(int gameType);
/// A cell of such a scoreboard. `icon` is left kNoFeederImage for a text.
const char* CG_ScoreboardCellText(int feeder, int entry, int column, ShaderHandle& icon);
/// The picture of a TeamTask, which need not be in range.
ShaderHandle CG_TeamTaskIcon(int task);
