#pragma once

// The spectator's timers for the major items that have been taken.

void CG_ClearItemTimers();
/// Sorts them, and counts them down by a frame's duration unless the match is paused.
void CG_TickItemTimers(int milliseconds);
void CG_DrawItemTimers();
