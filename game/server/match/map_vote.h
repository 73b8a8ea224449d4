#pragma once

#include "game/server/commands/command_state.h"
#include "game/shared/match_flags.h"

// The vote on the next map, during the intermission.

/// Whether the server offers one.
bool G_MapVoteEnabled();
void G_StartMapVote();
/// Recounts the clients' choices and publishes the counts.
void G_TallyMapVotes();
/// The choice with the most votes, drawn at random among equals; null without a usable choice.
const MapVoteSlot* G_MapVoteWinner();
/// Ends whatever vote is running.
void G_ClearVote();
