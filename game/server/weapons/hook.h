#pragma once

#include "abi/world/trace.h"
#include "game/server/entities/entity.h"

/// One frame of a hook that has latched.
void G_HookThink(GameEntity& hook);
/// Lets go, and frees the hook.
void G_HookFree(GameEntity& hook);
/// Latches a flying hook onto what it has struck.
void G_HookImpact(GameEntity& hook, const TraceResult& trace, GameEntity& other);
