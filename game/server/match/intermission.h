#pragma once

#include "game/server/entities/entity.h"

void G_BeginIntermission();
/// Closes the map vote and leaves the level when their times come.
void G_CheckIntermissionExit();
/// Lets those who have voted on the next map change their minds after a while.
void G_ReopenMapVoteMenus();
/// Sets `level.intermissionOrigin` and `level.intermissionAngles`, once in a level.
void G_FindIntermissionPoint();
void G_MoveClientToIntermission(GameEntity& player);
void G_SendIntermissionScores();
/// Goes on to the next map, restarts, or stops the server.
void G_FinishLevel();
