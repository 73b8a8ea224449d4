#pragma once

#include "game/server/entities/actions.h"

/// Decides the running vote, and carries out one that has passed.
void G_CheckVote();
/// The client takes no part in the running vote.
void G_ResetVoteState(GameClient& client);

/// The client command "callvote".
void G_CallVote(GameEntity& caller);
/// The client command "vote", during a match and during the intermission.
void G_CastVote(GameEntity& voter);
void G_MapVote(GameEntity& voter);
