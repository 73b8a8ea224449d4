#pragma once

#include <optional>

#include "base/math/vec3.h"

// Where a bot is, as routing needs to know it.

/// The area with links at or near a point; else any area there; else 0.
int BotMove_FuzzyArea(Vec3 origin);
/// The same for a player, who may be standing on a mover or on another entity.
int BotMove_AreaUnderOrigin(const Vec3& origin, int entity);
/// The entity that a player stands on, unless that is the map itself.
std::optional<int> BotMove_EntityUnderfoot(Vec3 origin, int presenceType, int entity);
