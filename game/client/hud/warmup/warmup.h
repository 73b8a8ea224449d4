#pragma once

// The warm-up before a match or a round: its state from the configstrings, its voices and its texts.

void CG_InitWarmupState();
/// Offered every changed configstring.
void CG_WarmupConfigstring(int index);
void CG_DrawWarmup();
