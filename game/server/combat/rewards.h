#pragma once

#include "game/server/clients/client.h"

/// Adds to a player's score, and shows the number at a point. Does nothing to other entities, or outside the match.
void G_AddScore(GameEntity& player, Vec3 origin, int score);
/// Counts, announces and reports a medal.
void G_AwardMedal(GameEntity& player, Medal medal);
/// Shows one of the kEntityAwards over the player for a while, in place of any other.
void G_ShowAward(GameClient& client, EntityStateFlag award);

/// Scores the kill of an enemy, and hands out its medals.
void G_RewardKill(GameEntity& victim, GameEntity& attacker, MeansOfDeath means);
/// Counts a kill that burst its victim toward a rampage.
void G_CountRampage(const GameEntity& victim, GameEntity& attacker);
/// Raises one of the player's counts of awards, shows its sprite and reports it.
void G_CountAward(GameEntity& player, PersistentStat count, EntityStateFlag award, const char* medalName);
