#pragma once

#include "game/server/entities/actions.h"

/// Runs what happens to a living player as time passes: regeneration, decay and the teams' powerup times.
void G_ClientSecondTick(GameEntity& player, int msec);
