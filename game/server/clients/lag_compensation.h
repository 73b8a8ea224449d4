#pragma once

#include "game/server/entities/entity.h"

// Shots are judged against where the shooter saw the other players.

void G_ResetPositionHistory(GameEntity& player);
void G_StorePositionHistory(GameEntity& player);

/// `skip` may be null.
void G_RewindAllClients(int time, const GameEntity* skip);
void G_RestoreAllClients(const GameEntity* skip);
/// Puts one player back early, as when it dies.
void G_RestoreClient(GameEntity& player);
/// These two act when g_unlagged is not 1.
void G_RewindForShot(GameEntity& shooter);
void G_RestoreAfterShot(GameEntity& shooter);

// The short history, which serves when g_unlagged is 1.
void G_LagHistoryInit();
void G_LagHistoryStore(const GameEntity& player);
void G_LagHistoryForget(GameEntity& player);
void G_LagHistoryRewindAll(GameEntity& shooter);
void G_LagHistoryRestoreAll();
