#pragma once

#include "game/server/clients/client.h"

// Each of these reports one event of the match as a JSON document, when the engine takes them.

void G_StatsPlayerConnect(const GameEntity& player);
void G_StatsPlayerDisconnect(const GameEntity& player);
void G_StatsSwitchTeam(const GameEntity& player, Team oldTeam, Team newTeam);
void G_StatsMatchStarted();
/// `player` may be null.
void G_StatsFlagStatus(const GameEntity* player, Team flagTeam, FlagState state);
void G_StatsPlayerKill(const GameEntity& victim, const GameEntity& attacker, MeansOfDeath means);
void G_StatsPlayerMedal(const GameEntity& player, const char* medalName, int total);
void G_StatsRaceComplete(const GameEntity& player, int raceTime, bool weaponsUsed);
/// The winner is kTeamFree after a draw.
void G_StatsRoundOver(int round, Team winner);
