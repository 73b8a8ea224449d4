/*
 * Keeps track of who leads each team. G_EnsureTeamLeader fills an empty post, while
 * G_SetTeamLeader hands it to a given client; both change the flag through SetLeading, which
 * passes on real changes only.
 */
#include "game/server/match/team_leaders.h"

#include "base/text/format.h"
#include "game/server/clients/connection.h"
#include "game/server/level/level.h"
#include "game/server/module/print.h"

namespace {

void SetLeading(GameClient& client, bool leads) {
    if (client.leadsTeam == leads) return;
    client.leadsTeam = leads;
    ClientUserinfoChanged(client.Number());
}

}  // namespace

void G_EnsureTeamLeader(Team team) {
    GameClient* candidate = nullptr;
    for (GameClient& client : G_PresentClients()) {
        if (client.currentTeam != team) continue;
        // Any leader already there keeps the post, even a bot on a team with humans.
        if (client.leadsTeam) return;
        // The first client found is replaced only if it is a bot and a human turns up: from a bot
        // and two humans, in that order, the first human is chosen.
        if (!candidate || (candidate->IsBot() && !client.IsBot())) candidate = &client;
    }
    if (candidate) SetLeading(*candidate, true);
}

void G_SetTeamLeader(GameClient& leader, Team team) {
    // Both refusals are told to the whole team and leave the present leader in office.
    if (leader.connectionState == kClientFree)
        return G_TeamServerCommand(team, B_FormatTemp("print \"%s ^7is not connected\n\"", leader.playerName));
    if (leader.currentTeam != team)
        return G_TeamServerCommand(team,
                                   B_FormatTemp("print \"%s ^7is not on the team anymore\n\"", leader.playerName));
    for (GameClient& client : G_PresentClients()) {
        // One pass gives the flag to the new leader and takes it from the others, so the team ends
        // up with exactly one.
        if (client.currentTeam == team) SetLeading(client, &client == &leader);
    }
}
