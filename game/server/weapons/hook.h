#pragma once

#include "game/server/entities/entity.h"

/// One frame of a hook that has latched.
void G_HookThink(GameEntity& hook);
/// Lets go, and frees the hook.
void G_HookFree(GameEntity& hook);
