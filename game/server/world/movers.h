#pragma once

#include "game/server/entities/entity.h"

/// One frame of a team of movers.
void G_AdvanceMover(GameEntity& mover);
/// The `touchAction` of a plain door's trigger, which spectators touch too.
void G_TouchDoorTrigger(GameEntity& trigger, GameEntity& other);
/// The same for a door that needs a key.
void G_TouchKeyDoorTrigger(GameEntity& trigger, GameEntity& other);
