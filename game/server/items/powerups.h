#pragma once

#include "game/server/clients/client.h"

/// One of the timed powerups that the messages and the statistics tell apart.
struct NamedPowerup {
    Powerup powerup;
    const char* name;
    const char* shortName;
    int MatchStatistics::*pickups;
    TeamCounter teamCounter;
};

/// The most notable one that the client holds, or null.
const NamedPowerup* G_ForemostPowerup(const GameClient& client);
