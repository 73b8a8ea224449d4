#pragma once

#include "abi/game/trajectory.h"
#include "game/server/entities/actions.h"

/// The player's `pos` after it has kept its velocity for a time, sliding along walls and climbing steps.
Trajectory G_ExtrapolatePlayer(const GameEntity& player, float seconds);
