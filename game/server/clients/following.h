#pragma once

#include "game/server/entities/entity.h"

/// Follows the next player in the direction 1 or -1.
void FollowCycle(GameEntity& spectator, int direction);
void G_StopFollowing(GameEntity& spectator);
/// Finds a team player another team-mate to watch, or stops following.
void G_FollowerLost(GameEntity& spectator);

// The client commands "follow", "follownext", "followprev" and "spec".
void G_FollowCommand(GameEntity& player);
void G_FollowNextCommand(GameEntity& player);
void G_FollowPreviousCommand(GameEntity& player);
void G_SpecCommand(GameEntity& player);
