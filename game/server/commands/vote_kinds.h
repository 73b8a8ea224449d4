#pragma once

#include <string_view>

#include "game/server/commands/command_state.h"
#include "game/server/entities/actions.h"

// What can be voted on.

/// A vote as it is called. The arguments are terminated, and hold only letters, digits and underscores.
struct VoteRequest {
    const GameClient& caller;
    const char* word;
    const char* parameter;
    const char* secondParameter;
    bool midGame;
};

struct Proposal {
    char command[kMaxVoteText];
    char display[kMaxVoteText];
};

inline bool G_IsVotePrivileged(PrivilegeLevel standing) { return standing >= kPrivilegeModerator; }

/// False after telling the caller what is wrong, or what can be voted on.
bool G_ValidateVote(const VoteRequest& request, Proposal& proposal);
/// Carries out the command of a proposal that has passed.
void G_ExecuteVote(const char* command);
