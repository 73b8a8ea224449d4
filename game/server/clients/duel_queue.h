#pragma once

#include "game/server/clients/client.h"

/// Publishes the queue positions that have changed.
void G_RefreshDuelQueue();
/// The spectator who has waited longest for a turn, or null.
GameClient* G_NextDuelChallenger();
