#pragma once

#include "game/server/entities/actions.h"

// Players who do too little, or say too much.

/// False when the client was dropped or moved to the spectators.
bool G_InactivityCheck(GameEntity& player, int msec);
/// Counts a command that bothers the other players.
void G_CountTowardFlood(GameClient& client);
/// False when the client was dropped.
bool G_FloodCheck(GameClient& client);
