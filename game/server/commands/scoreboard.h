#pragma once

#include "game/server/entities/entity.h"

void G_SendScoreboard(GameEntity& player);
/// Sends the accuracy with each weapon, of the client or of the player that it follows.
void G_SendAccuracy(GameEntity& player, const char* commandWord);
