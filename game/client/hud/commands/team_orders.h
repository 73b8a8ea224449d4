#pragma once

#include "game/shared/team_tasks.h"

// Orders that a team leader gives to a teammate, or to everyone, and the tasks that a player takes on.

/// Moves the selection by one member; past the last member comes "Everyone".
void CG_SelectTeamMember(int step);
/// Offers the next order to the selected member; it is given when the player stops choosing.
void CG_NextOrder();
/// Answers an order that a teammate has spoken.
void CG_ConfirmOrder();
void CG_DenyOrder();
/// Tells the team, and the server, what the player is doing.
void CG_TakeTask(TeamTask task);
/// A module that is loaded anew begins with no order pending.
void CG_ResetTeamOrders();
