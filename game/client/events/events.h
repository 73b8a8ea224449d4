#pragma once

#include "game/client/state/client_entity.h"

/// In place of the item entity of a predicted pickup.
constexpr int kNoItemEntity = -1;

/// Plays the event that an entity of the snapshot carries, unless it has been played.
void CG_CheckEntityEvents(ClientEntity& entity);
/// Plays `entity.current.event`.
void CG_HandleEntityEvent(ClientEntity& entity, Vec3 position, int itemEntity);
void CG_PlayPainSound(ClientEntity& entity, int health);
