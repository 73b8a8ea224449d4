#pragma once

#include "game/server/entities/actions.h"

/// Tells a spectator when each of the major items returns.
void G_SendAllItemTimers(int clientNum);
/// Tells every spectator when the item returns, if it is a major one.
void G_BroadcastItemTimer(const GameEntity& item);
bool G_HasItemTimer(const GameEntity& entity);
