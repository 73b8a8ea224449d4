#pragma once

#include "game/server/clients/client.h"

/// Recounts and sorts the clients, and publishes ranks and scores. Call it whenever a score or a team changes.
void G_CalculateRanks();
/// The scoreboard order of two client numbers.
int G_SortRanksCompare(int a, int b);
/// Publishes who was best at what.
void G_UpdateScoreboardLeaders();
