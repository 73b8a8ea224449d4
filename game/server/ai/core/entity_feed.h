#pragma once

#include "abi/bot/entities.h"

struct GameEntity;

/// What the library is told of an entity.
BotEntityState BotEntityStateOf(const GameEntity& entity);
/// Whether the library should know of the entity this frame.
bool BotShouldSeeEntity(const GameEntity& entity);
/// Tells the library about every entity; one that it may not see is reported gone once.
void BotSendEntities();
