#pragma once

#include "abi/renderer/handles.h"

struct MenuRecord;

// How the list boxes of the scoreboard menus see the score list.

int CG_FeederCount(int feeder);
/// The row of the score list that is a feeder's entry, or -1.
int CG_FeederRowIndex(int feeder, int entry);
const char* CG_FeederText(int feeder, int entry, int column, ShaderHandle& icon);
void CG_FeederSelect(int feeder, int entry);

/// Selects the viewed player's row, and with a menu also the entry that shows it.
void CG_SelectOwnScoreRow(MenuRecord* menu);
