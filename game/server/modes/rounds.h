#pragma once

#include "game/server/clients/client.h"

void G_RoundInit();
void G_RoundFrame();
/// Tells the clients how many of each team are alive.
void G_RoundAliveConfigstrings();

/// By Team; only red and blue are counted.
struct LivingCounts {
    int players[kTeamCount];
    int health[kTeamCount];
};
LivingCounts G_RoundLivingCounts();

/// False cancels the hit. May lower what it takes from the health and what the armour saves.
bool G_RoundDamageAllowed(GameEntity& attacker, GameEntity& target, int& take, int& saved);
void G_RoundPlayerDied(GameEntity& victim);
/// The side of a player who joins Red Rover with infection.
Team G_RrJoinTeam(int clientNum);
/// Attack and Defend: kTeamFree unless a turn is being played.
Team G_AdAttackingTeam();
