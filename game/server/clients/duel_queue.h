#pragma once

#include "game/server/clients/client.h"

/// Numbers the waiting spectators by how long they have waited.
void G_AssignQueuePositions();
/// Publishes the queue positions that have changed.
void G_RefreshDuelQueue();
/// The spectator who has waited longest for a turn, or null.
GameClient* G_NextDuelChallenger();
