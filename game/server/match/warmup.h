#pragma once

#include "game/server/clients/client.h"

/// Sets `level.warmupStamp` and tells everybody who depends on it.
void G_SetWarmupTime(int stamp);
/// Starts, ends or cancels the count-down, and forfeits a match that has lost its players.
void G_CheckWarmup();
/// Whether the match may start, or go on counting down.
bool G_MayStartMatch();
/// Whether a running match lacks players.
bool G_TooFewPlayers();
/// Shows every client which of the first clients are ready.
void G_PublishReadyMask(bool (*isReady)(const GameClient& client));
/// Brings the next challenger into a Duel that lacks a player.
void G_RefillDuel();
/// Shuffles the teams some time after enough players have arrived.
void G_CheckAutoShuffle();
