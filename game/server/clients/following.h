#pragma once

#include "game/server/entities/entity.h"

/// Follows the next player in the direction 1 or -1.
void FollowCycle(GameEntity& spectator, int direction);
/// The target is a value of `specTarget`.
void G_StartFollowing(GameEntity& spectator, int target);
/// Shows a follower what its player sees.
void G_UpdateFollowerView(GameEntity& spectator);
void G_StopFollowing(GameEntity& spectator);
/// Finds a team player another team-mate to watch, or stops following.
void G_FollowerLost(GameEntity& spectator);

// The client commands "follow", "follownext", "followprev" and "spec".
void G_FollowCommand(GameEntity& player);
void G_FollowNextCommand(GameEntity& player);
void G_FollowPreviousCommand(GameEntity& player);
void G_SpecCommand(GameEntity& player);
