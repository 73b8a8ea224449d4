/*
 * Removes players who send no input for too long, and drops clients whose counted commands come
 * faster than the count decays. The inactivity check adds the time of each command to idleTime,
 * and any sign of activity sets it back to zero. The flood count is raised by G_CountTowardFlood
 * and lowered by G_FloodCheck, which also enforces the limit. After either check returns false the
 * client is gone or no longer playing.
 */
#include "game/server/clients/conduct.h"

#include "game/server/clients/following.h"
#include "game/server/clients/team_change.h"
#include "game/server/level/level.h"
#include "game/server/level/seconds.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

bool IsExcused(const GameClient& client) {
    const usercmd& command = client.lastCommand;
    const bool active = command.forwardmove || command.rightmove || command.upmove || (command.buttons & kButtonAttack);
    return active || g_inactivity.integer == 0 || client.IsSpectator() || client.privilegeLevel >= kPrivilegeAdmin;
}

void RemoveIdler(GameEntity& player) {
    if (g_dropInactive.integer) return G_SysDisconnectClient(player.Number(), "Dropped due to inactivity");
    G_SetTeamCommand(player, "spectator");
    FollowCycle(player, 1);
}

void WarnIdler(GameClient& client) {
    const int seconds = g_inactivityWarning.integer;
    // The flag gives one warning for each idle stretch, as only an excused command clears it. With
    // a limit of 60 seconds and a warning of 10, the message comes once idleTime passes 50000 ms.
    if (client.idleWarned || client.idleTime <= G_SecondsToMsec(g_inactivity.integer) - G_SecondsToMsec(seconds))
        return;
    client.idleWarned = true;
    G_SendCenterPrint(client.Number(), "%i second%s until dropped for inactivity!\n", seconds, seconds == 1 ? "" : "s");
}

}  // namespace

bool G_InactivityCheck(GameEntity& player, int msec) {
    GameClient& client = *player.client;
    if (IsExcused(client)) {
        client.idleTime = 0;
        client.idleWarned = false;
    } else if (!G_IsRoundBasedType(G_GameType()) || client.ps.pm_type == kPlayerNormal) {
        client.idleTime = B_SaturatingAdd(client.idleTime, msec);
        // Time still adds up for a local client and during the spawn command, but it brings
        // neither a warning nor a removal.
        if (!client.isLocal && !client.spawning) {
            if (client.idleTime > G_SecondsToMsec(g_inactivity.integer)) {
                RemoveIdler(player);
                return false;
            }
            WarnIdler(client);
        }
    }
    if (g_debugInactivity.integer) G_ConsolePrintf("client:%i inactivity:%i\n", client.Number(), client.idleTime);
    return true;
}

void G_CountTowardFlood(GameClient& client) {
    // The count decays only while the client's commands are being run.
    const bool decays = !G_InIntermission() && !G_InTimeout() && client.spawnRetryTime == 0;
    if (decays && !client.isLocal && !client.IsBot()) client.floodCount = B_SaturatingAdd(client.floodCount, 1);
}

bool G_FloodCheck(GameClient& client) {
    if (g_floodprot_maxcount.integer > 0 && client.floodCount > g_floodprot_maxcount.integer) {
        G_SysDisconnectClient(client.Number(), "Dropped for flooding the server");
        return false;
    }
    // One decay step takes off a single count however long the gap was, since the mark moves to
    // the present and not forward by one interval.
    if (level.levelTime - client.floodDecayTime > g_floodprot_decay.integer) {
        client.floodDecayTime = level.levelTime;
        if (client.floodCount > 0) --client.floodCount;
    }
    return true;
}
