#pragma once

#include "game/server/entities/actions.h"

// The privileged commands that steer a match. The issuer is null for the console.

void G_TimeoutCommand(const GameEntity* issuer);
void G_TimeInCommand(const GameEntity* issuer);
void G_PauseCommand(const GameEntity* issuer);
void G_AllReadyCommand(const GameEntity* issuer);
void G_AbortCommand(const GameEntity* issuer);
void G_LockTeams(const GameEntity* issuer, bool locked);
void G_PutCommand(const GameEntity* issuer);
void G_AddScoreCommand(const GameEntity* issuer);
void G_AddTeamScoreCommand(const GameEntity* issuer);
void G_SetMatchTimeCommand(const GameEntity* issuer);
