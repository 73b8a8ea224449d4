#pragma once

#include "game/server/entities/entity.h"

/// Takes the client's newest command, and runs it unless the frame does that.
void G_ClientThink(int clientNum);
/// Runs the command of a bot, or of any client with g_synchronousClients.
void G_ThinkAtLevelTime(GameEntity& player);
/// Runs the client's `lastCommand`.
void G_ClientCommandThink(GameEntity& player);
/// Prepares what the snapshots show of the client.
void G_ClientFrameFinish(GameEntity& player);
