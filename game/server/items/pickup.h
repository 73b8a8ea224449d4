#pragma once

#include "game/server/entities/entity.h"

/// The `touchAction` of every item.
void G_TouchItem(GameEntity& item, GameEntity& toucher);
