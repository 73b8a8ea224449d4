#pragma once

#include "game/server/clients/client.h"

/// In place of a client number to leave out.
constexpr int kIgnoreNobody = -1;

/// "RED", "BLUE", "SPECTATOR" or "FREE".
const char* G_TeamLabel(int team);
/// "Red Team", "Blue Team", "Spectator" or "Team Free".
const char* G_TeamName(int team);

/// Two players on one team of a team game.
bool G_SameTeam(const GameEntity& a, const GameEntity& b);
/// As G_SameTeam, but in any game type two spectators count too.
bool G_EntitiesOnSameTeam(const GameEntity& a, const GameEntity& b);

/// Those who are still connecting included.
int G_TeamHeadcount(int ignoreClient, Team team);
int G_TeamConnectedHeadcount(int ignoreClient, Team team);
/// A client number, or -1.
int G_TeamLeaderOf(Team team);
/// The smaller team, or else the one that trails.
Team G_TeamForNewPlayer(int ignoreClient);

/// Announces the change and recalculates the ranks.
void G_AddToTeamScore(Team team, int amount);
/// Deals the red and blue players out again at random.
void G_ShuffleTeams();

/// "^1", "^4" or "^7".
const char* G_TeamColor(int team);
/// The game types in which flags are carried.
bool G_IsFlagGame();
/// The game types that are played for flags, obelisks or points.
bool G_IsObjectiveGame();
/// The colour of the news about powerups. The objective modes keep yellow for their own.
const char* G_NewsColor();
/// Makes every member of the team cheer.
void G_TeamGesture(Team team);
/// "1:05.250". Use it at once.
const char* G_ClockText(int msec);
