#pragma once

#include "game/server/entities/entity.h"

/// The `touchAction` of every item.
void G_TouchItem(GameEntity& item, GameEntity& toucher);
/// Whether a touch would take the item now.
bool G_MayTakeItem(const GameEntity& item, const GameEntity& toucher);
