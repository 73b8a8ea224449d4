/*
 * Carries out a team change that has already been decided. The player's present life ends first,
 * then the client's team fields are overwritten, and leaders, session, announcement, userinfo,
 * spawn and statistics follow in that order. The old team is read at the start because several of
 * those steps still need it after `currentTeam` has changed. The announcement judges for itself
 * whether to stay silent.
 */
#include "game/server/clients/team_change.h"

#include <cstring>

#include "game/server/clients/connection.h"
#include "game/server/clients/corpses.h"
#include "game/server/clients/player_spawn.h"
#include "game/server/clients/vitals.h"
#include "game/server/combat/damage.h"
#include "game/server/combat/death.h"
#include "game/server/items/item_timers.h"
#include "game/server/level/level.h"
#include "game/server/level/session.h"
#include "game/server/match/team_leaders.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/event_documents.h"
#include "game/server/stats/match_report.h"

namespace {

/// A name longer than either of these gets a line of its own in the announcement.
constexpr size_t kLongestInlinePlainName = 19;
constexpr size_t kLongestInlineName = 25;
constexpr int kTeamInfoDelayMsec = 1000;

// A player with no health left leaves a corpse before dying here. The player fills all three roles
// in the death, so nobody else is named as the killer.
void EndLife(GameEntity& player) {
    if (player.health <= 0) G_LeaveCorpse(player);
    player.entityFlags &= ~kFlagGodMode;
    G_SetHealth(player, 0);
    G_PlayerDie(player, player, player, kLethalDamage, MOD_SWITCHTEAM);
}

void UpdateQueuePlace(GameClient& client, Team team) {
    if (team != kTeamSpectator) {
        client.queuePosition = client.queueJoinTime = 0;
        return;
    }
    // The join time is taken while there is no place in the queue, so a spectator who already has
    // a place keeps the earlier time.
    if (client.queuePosition == 0) client.queueJoinTime = G_SysWallClock();
    client.ps.eFlags |= kEntitySpectator;
    client.exitReady = false;
}

void UpdateLeaders(GameClient& client, Team oldTeam) {
    // Cleared before the new team is looked at, so a lead over the old team is not carried along.
    client.leadsTeam = false;
    if (IsRedOrBlue(client.currentTeam)) {
        const int leader = G_TeamLeaderOf(client.currentTeam);
        // A human takes the lead from a bot, but a bot takes it only when the team has no leader.
        if (leader < 0 || (!client.IsBot() && gameClients[leader].IsBot())) G_SetTeamLeader(client, client.currentTeam);
    }
    if (IsRedOrBlue(oldTeam)) G_EnsureTeamLeader(oldTeam);
}

}  // namespace

void G_ApplyTeamChange(GameEntity& player, Team team, SpectatorMode mode, int specTarget) {
    GameClient& client = *player.client;
    const Team oldTeam = client.currentTeam;
    const bool redRover = G_GameType() == kGameRedRover;
    client.teamPhase = kTeamPhaseBegin;
    // `currentTeam` still holds the old team here, so the death belongs to the team being left.
    if (client.IsConnected() && !client.IsWatching()) EndLife(player);
    UpdateQueuePlace(client, team);
    // Changing sides in Red Rover keeps the match statistics. They are reported before the reset,
    // which would otherwise leave nothing to report.
    if (!redRover || team == kTeamSpectator) {
        G_StatsPlayerStats(client, false, true);
        G_ResetMatchStats(client);
    }

    client.currentTeam = team;
    client.specMode = mode;
    client.specTarget = specTarget;
    if (client.IsSpectator()) G_SendAllItemTimers(client.Number());
    UpdateLeaders(client, oldTeam);
    G_SaveClientSession(client);
    G_AnnounceTeamJoin(client, oldTeam);
    for (GameClient& other : G_PresentClients()) other.timesKilledBy[client.Number()] = 0;

    if (!ClientUserinfoChanged(client.Number())) return;
    if (redRover && level.quietTeamMove) {
        G_SpawnWithHold(player);
    } else {
        ClientBegin(client.Number());
    }
    G_StatsSwitchTeam(player, oldTeam, team);
}

void G_AnnounceTeamJoin(const GameClient& client, Team oldTeam) {
    if (g_training.integer || level.quietTeamMove || level.levelTime < kQuietStartMsec) return;
    const Team team = client.currentTeam;
    const std::string_view name = client.playerName;
    if (name.empty() || (team == kTeamSpectator && oldTeam == kTeamSpectator)) return;

    // Both lengths count: 26 raw characters, or 20 in the plain text, put a line break after the
    // name instead of a space.
    const bool ownLine =
        name.size() > kLongestInlineName || std::strlen(PlainName(name).text) > kLongestInlinePlainName;
    const char* joined = team == kTeamFree ? "battle" : team == kTeamSpectator ? "spectators" : G_TeamName(team);
    G_SendCenterPrint(kAllClients, "%s^7%sjoined the %s.\n", client.playerName, ownLine ? "\n" : " ", joined);
}

// A later call overwrites the time, so a burst of changes waits until 1000 ms after the last one.
void G_ScheduleTeamInfo() { level.teamInfoTime = G_LevelTimePlus(kTeamInfoDelayMsec); }
