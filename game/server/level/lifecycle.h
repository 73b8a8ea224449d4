#pragma once

/// As the clients and the console are told it.
constexpr char kGameName[] = "basebz";

// The life of a level, as the engine drives it.

void G_InitializeGame(int levelTime, int randomSeed, bool restart);
void G_GameFrame(int levelTime);
void G_ShutdownModule(bool restart);
