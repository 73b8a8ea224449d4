/*
 * Rebuilds two lists from the engine's config strings: the players in the game and those on the
 * local player's team. A rebuild also publishes, through cvars, which team mate gets orders.
 * Screens that draw each frame go through the timed refresh, which hands over to the full rebuild.
 */
#include "game/ui/content/players.h"

#include <algorithm>

#include "abi/game/configstrings.h"
#include "base/text/color_codes.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "game/ui/module/engine_calls.h"
#include "game/ui/screen/screen.h"

namespace {

constexpr int kRefreshMsec = 3000;

int nextRefreshTime;

ListedPlayer PlayerFromInfo(std::string_view info, int clientNumber) {
    ListedPlayer player = {.clientNumber = clientNumber};
    // The name is cut to the 32 bytes first and stripped afterwards, so colour codes use up some
    // of that room.
    B_strncpyz(player.name, Info_Find(info, "n"));
    B_StripColors(player.name);
    return player;
}

/// Only a leader chooses whom to order about.
void PublishOrderedTeamMate(int ownRow) {
    if (!uiPlayers.leadsTeam) UI_SetCvarInt("cg_selectedPlayer", ownRow);
    const int row = UI_OrderedTeamMateRow();
    // One row past the end is let through, as it stands for everyone. With three mates, row 3
    // finds no player and leaves the name cvar as it was, while -1 or 4 falls back to row 0.
    const bool isListed = row >= 0 && row <= std::ssize(uiPlayers.teamMates);
    if (const ListedPlayer* mate = UI_PlayerAt(uiPlayers.teamMates, isListed ? row : 0)) {
        UI_SysSetCvar("cg_selectedPlayerName", mate->name);
    }
}

}  // namespace

void UI_RefreshPlayerLists() {
    uiPlayers.ownClientNumber = UI_SysClientState().clientNum;
    const EngineText ownInfo = UI_ConfigString(kConfigPlayers + uiPlayers.ownClientNumber);
    uiPlayers.leadsTeam = Info_IntForKey(ownInfo, "tl") != 0;
    const int ownTeam = Info_IntForKey(ownInfo, "t");
    const int slots = std::min(Info_IntForKey(UI_ConfigString(kConfigServerInfo), "sv_maxclients"), kMaxClients);

    uiPlayers.players.clear();
    uiPlayers.teamMates.clear();
    int ownRow = 0;
    for (int client = 0; client < slots; ++client) {
        const EngineText info = UI_ConfigString(kConfigPlayers + client);
        if (info.empty()) continue;
        uiPlayers.players.push_back(PlayerFromInfo(info, client));
        if (Info_IntForKey(info, "t") != ownTeam) continue;
        if (client == uiPlayers.ownClientNumber) ownRow = static_cast<int>(uiPlayers.teamMates.size());
        uiPlayers.teamMates.push_back(uiPlayers.players.back());
    }
    PublishOrderedTeamMate(ownRow);
}

void UI_RefreshPlayerListsWhenStale() {
    // A rebuild at 10000 sets the mark to 13000, and the next can come at 13001. Direct calls of
    // UI_RefreshPlayerLists do not move the mark.
    if (uiDisplay.realTime <= nextRefreshTime) return;
    nextRefreshTime = uiDisplay.realTime + kRefreshMsec;
    UI_RefreshPlayerLists();
}

const ListedPlayer* UI_PlayerAt(const PlayerList& list, int row) {
    return B_InRange(row, std::ssize(list)) ? &list[row] : nullptr;
}

int UI_OrderedTeamMateRow() { return UI_CvarInt("cg_selectedPlayer"); }
