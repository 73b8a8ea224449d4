#pragma once

#include "game/server/entities/actions.h"

// What the world learns of a death, and what it does to the scores.

/// Rewards the killing of a carrier who had almost reached the goal.
void G_CheckNearCapture(GameEntity& victim, GameEntity& attacker);
/// Writes the log, and tells the clients.
void G_AnnounceDeath(const GameEntity& victim, const GameEntity& attacker, MeansOfDeath means);
void G_CountDeath(GameEntity& victim, GameEntity& attacker, MeansOfDeath means);
void G_ScoreDeath(GameEntity& victim, GameEntity& attacker, MeansOfDeath means);
/// The event from which the clients make their line about a death or a thaw.
void G_ObituaryEvent(const GameEntity& victim, int killerNumber, MeansOfDeath means);
