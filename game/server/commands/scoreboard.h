#pragma once

#include "game/server/entities/entity.h"

void G_SendScoreboard(GameEntity& player);
