#pragma once

#include "game/server/clients/client.h"

/// Adds to a player's score, and shows the number at a point. Does nothing to other entities, or outside the match.
void G_AddScore(GameEntity& player, Vec3 origin, int score);
/// Counts, announces and reports a medal.
void G_AwardMedal(GameEntity& player, Medal medal);
/// Shows one of the kEntityAwards over the player for a while, in place of any other.
void G_ShowAward(GameClient& client, EntityStateFlag award);
