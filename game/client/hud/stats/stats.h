#pragma once

#include <span>

#include "game/client/hud/score_list.h"

// The scoreboard and the statistics that the server sends as commands. The parsing itself is CG_ParseStatsCommand.

/// Takes a committed Duel board into the pair.
void CG_StoreDuelPair(std::span<const ScoreRow> rows);
/// Record 0 or 1 of the pair, or null for any other number and for an empty record.
const ScoreRow* CG_DuelRecord(int record);
/// Both records empty, until the next board.
void CG_ClearDuelPair();
