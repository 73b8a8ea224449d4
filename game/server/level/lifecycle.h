#pragma once

#include "game/shared/match_flags.h"

// The life of a level, as the engine drives it.

void G_InitializeGame(int levelTime, int randomSeed, bool restart);
void G_GameFrame(int levelTime);
void G_ShutdownModule(bool restart);
