#pragma once

#include "abi/game/limits.h"
#include "base/fixed_vector.h"

// The players of the game that the client is in.

struct ListedPlayer {
    char name[32];  ///< Without colour codes.
    int clientNumber;
};
using PlayerList = FixedVector<ListedPlayer, kMaxClients>;

struct PlayerLists {
    PlayerList players;
    PlayerList teamMates;  ///< With the local player.
    int ownClientNumber;
    bool leadsTeam;
    int selectedPlayer, selectedTeamMate;  ///< The rows of the two list boxes.
};
inline PlayerLists uiPlayers;

void UI_RefreshPlayerLists();
/// For what shows the lists every frame: rebuilds them every few seconds.
void UI_RefreshPlayerListsWhenStale();

/// Null when the row is not in the list.
const ListedPlayer* UI_PlayerAt(const PlayerList& list, int row);
/// The row of `teamMates` that orders go to. The row after the last stands for everyone.
int UI_OrderedTeamMateRow();
