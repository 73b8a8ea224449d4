#pragma once

#include "game/server/entities/actions.h"

// The client commands with which a player starts a match or gives it up.
void G_ReadyUpCommand(GameEntity& player);
void G_ForfeitCommand(GameEntity& player);
