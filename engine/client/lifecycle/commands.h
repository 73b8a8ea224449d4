#pragma once

// The client's console commands.

void CL_AddClientCommands();
void CL_RemoveClientCommands();

/// Offers "callvote" for completion. It goes to the server, and is removed with the client game's commands.
void CL_AddCallVoteCommand();
