#pragma once

#include "game/server/clients/client.h"

/// Gives a team without a leader its first human, or else its first member.
void G_EnsureTeamLeader(Team team);
/// Makes the client the only leader of the team.
void G_SetTeamLeader(GameClient& client, Team team);
