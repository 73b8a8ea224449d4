#pragma once

#include "game/server/level/level.h"

// What the files of the round-based modes share.

void G_RoundSetState(RoundState state);
void G_RoundSchedule(RoundState state, int delayMsec);
/// Enters the pending state if its time has come.
void G_RoundDueCheck();
/// Whether a round is being played and is not decided yet. Enters a state that is due first.
bool G_RoundIsLive();
/// Freeze Tag without g_freezeRoundDelay: one round runs into the next, and nobody is held.
bool G_RoundsAreSeamless();

/// What entering kRoundOver and kRoundMatchOver does.
void G_EndRound();
void G_EndRoundMatch();

/// Attack and Defend: the side whose turn it is, or has just been.
inline Team G_AdTurnTeam() { return level.adTurn == 0 ? kTeamRed : kTeamBlue; }
/// Records the turn that has ended, or with `reset` forgets all of them, and sends the table of turns.
void G_AdSendScores(bool reset);

/// Red Rover: deals the teams for the next round.
void G_RrPrepareTeams();
/// Takes the lowest-ranked survivor when the infected have caught nobody for too long.
void G_RrSpreadInfection();
/// Pays the survivors, by the clock or for an `infection`.
void G_RrSurvivorBonus(bool infection);
/// Sends a dead player to the other side. False for one of the infected, who stay what they are.
bool G_RrChangeSides(GameEntity& victim);
/// Publishes who has won the round, and gives a bit for each of those clients.
uint64_t G_RrPublishSurvivors(Team winner);
