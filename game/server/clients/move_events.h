#pragma once

#include "abi/game/player_state.h"
#include "game/server/entities/actions.h"

// What follows on the server from the events that a player's movement raises.

/// Acts on the events from a sequence number on.
void G_HandlePlayerEvents(GameEntity& player, int oldEventSequence);
/// Updates the player's entity state, and sends the others an event that has no room in it.
void G_PublishPlayerState(GameEntity& player);
/// Holds back the cry of pain for damage that has a sound of its own.
void G_MutePain(GameEntity& player);
/// The whole seconds that are left of a powerup; at least 1.
int G_PowerupSecondsLeft(const playerState& ps, int powerup);
