#pragma once

#include "game/server/items/throwing.h"

/// The client commands "dropflag", "droppowerup", "droprune" and "dropweapon".
void G_DropCommand(GameEntity& player, DropKind kind);
