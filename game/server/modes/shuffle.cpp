/*
 * Deals the red and blue players out again in a random order, giving alternate players to
 * alternate teams. Deal moves one player or leaves him in place, and its result decides whether
 * the ranks are recalculated or the players are told that nothing changed. level.quietTeamMove
 * stays set from the first deal until the ranks are done.
 */
#include "base/math/random.h"
#include "base/sort.h"
#include "game/server/clients/player_spawn.h"
#include "game/server/clients/team_change.h"
#include "game/server/level/level.h"
#include "game/server/match/ranks.h"
#include "game/server/modes/teams.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

/// A shuffled player cannot go back for this long.
constexpr int kStayPutMsec = 5000;

/// True when the player changed sides.
bool Deal(GameClient& client, Team team) {
    const bool moves = client.currentTeam != team;
    if (moves) {
        G_ForceTeam(client.Entity(), team == kTeamRed ? "red" : "blue");
    } else if (G_GameType() == kGameRedRover) {
        // Red Rover respawns a player even when his side stays the same.
        G_SpawnWithHold(client.Entity());
    }
    client.teamSwitchAllowedAt = G_LevelTimePlus(kStayPutMsec);
    return moves;
}

}  // namespace

void G_ShuffleTeams() {
    Team team = BG_Rand15() % 2 == 0 ? kTeamRed : kTeamBlue;
    // Cleared before the player count is tested, so a refused shuffle disarms the automatic one
    // too.
    level.autoShuffleArmed = false;
    level.autoShuffleStart = 0;
    const bool redRover = G_GameType() == kGameRedRover;
    if (level.playingCount < g_shuffle_minplayers.integer && !redRover) {
        return G_SendPrint(kAllClients, "Unable to shuffle: Not enough players.\n");
    }

    FixedVector<GameClient*, kMaxClients> players;
    for (GameClient& client : G_ConnectedClients()) {
        if (IsRedOrBlue(client.currentTeam)) players.push_back(&client);
    }
    if (!redRover || G_InWarmup()) G_SendPrint(kAllClients, "Shuffling Teams.\n");
    BG_QuickSort(players, [](const GameClient*, const GameClient*) { return BG_Rand15() % 3 - 1; });

    level.quietTeamMove = true;
    bool anyMoved = false;
    for (GameClient* client : players) {
        // With five players and red first, the deal runs red, blue, red, blue, and the last goes
        // to blue instead of red.
        const bool oddOneOut = players.size() % 2 == 1 && client == players.back();
        anyMoved |= Deal(*client, oddOneOut ? OpposingTeam(team) : team);
        team = OpposingTeam(team);
    }
    if (anyMoved) {
        G_CalculateRanks();
    } else {
        G_SendPrint(kAllClients, "No players shuffled.\n");
    }
    level.quietTeamMove = false;
}
