#pragma once

#include "game/server/entities/entity.h"

/// Sets off the explosion of a player, or of the timer that a dead carrier left.
void G_BeginKamikaze(GameEntity& carrier);
