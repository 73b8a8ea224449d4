/*
 * Corrects the clocks after a timeout and works out how long the dead wait in sudden death. Level
 * time runs on during a timeout, so G_CheckTimeoutEnd moves the stored times of clients and items
 * forward by its length. G_UpdateSuddenDeath keeps `level.respawnDelay` up to date, and
 * G_RespawnDelay hands it out.
 */
#include "game/server/match/match_clock.h"

#include <algorithm>

#include "abi/game/configstrings.h"
#include "game/server/level/level.h"
#include "game/server/level/seconds.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

/// A time that is not set, or that never comes, stays as it is.
void Postpone(int32_t& time, int msec) {
    // A powerup that ends at 50000 ends at 80000 after a pause of 30000 ms, so its holder has as
    // much left as before.
    if (time != 0 && time != kPowerupForever) time = B_WrappingAdd(time, msec);
}

void ResumeClient(GameClient& client, int msec) {
    client.ps.pm_flags &= ~kMovePaused;
    Postpone(client.drownAt, msec);
    Postpone(client.invulnerableUntil, msec);
    // This time lies in the past, but it moves too, so that the pause does not count as time since
    // the last damage.
    Postpone(client.lastDamagedTime, msec);
    for (int32_t& endTime : client.ps.powerups) Postpone(endTime, msec);
}

void ResumeItemClocks(int msec) {
    // Only the clocks that the settings switch on are moved; with both off the mask is 0 and no
    // entity matches.
    const int flags = (g_itemTimers.integer ? int{kFlagItemTimer} : 0) |
                      (g_droppedPowerupsDecay.integer ? int{kFlagDecayingPowerup} : 0);
    for (GameEntity& entity : G_EntitiesInUse(kMaxClients)) {
        if (entity.entityFlags & flags) Postpone(entity.state.time, msec);
    }
}

// With a start of 5 s, a tick of 60, an increment of 2 and a maximum of 20, an overtime of 150000
// ms holds two full ticks: 5 + 2 * 2 = 9 s, returned as 9000. A tick of 0 keeps the start value
// and avoids a division by zero. The maximum caps the start value as well.
int SuddenDeathDelay(int64_t overtime) {
    double seconds = g_suddenDeathRespawnStart.integer;
    if (g_suddenDeathRespawnTick.integer != 0) {
        const int64_t ticks = overtime / (g_suddenDeathRespawnTick.integer * int64_t{1000});
        seconds += static_cast<double>(ticks) * g_suddenDeathRespawnIncrement.integer;
    }
    return B_FloatToInt(std::min<double>(seconds, g_suddenDeathRespawnMax.integer) * kMsecPerSecond);
}

}  // namespace

int64_t G_MatchMsec() { return int64_t{level.levelTime} - level.startTime; }

// Call it only during a timeout, since the length is measured from `timeoutStart`.
void G_CheckTimeoutEnd() {
    if (level.timeoutEnd == 0 || level.levelTime < level.timeoutEnd) return;
    // Taken from the current time, not the planned end: a timeout from 10000 to 70000 that is
    // noticed at 70025 lasted 60025 ms.
    const int length = level.levelTime - level.timeoutStart;
    for (GameClient& client : G_ConnectedClients()) ResumeClient(client, length);
    ResumeItemClocks(length);

    level.timeoutStart = 0;
    G_SysStoreConfigstring(kConfigPauseStart, "");
    G_StoreConfigInt(kConfigLevelStartTime, level.startTime);
    if (G_IsRoundBasedType(G_GameType())) G_StoreConfigInt(kConfigRoundStartTime, level.roundStateTime);
}

void G_PublishTimeoutsLeft() {
    G_StoreConfigInt(kConfigRedTimeouts, B_WrappingSub(g_timeoutCount.integer, level.teamTimeoutsUsed[kTeamRed]));
    G_StoreConfigInt(kConfigBlueTimeouts, B_WrappingSub(g_timeoutCount.integer, level.teamTimeoutsUsed[kTeamBlue]));
}

void G_UpdateSuddenDeath() {
    if (!g_suddenDeathRespawn.integer || G_MatchEnded()) return;
    const int64_t overtime = G_MatchMsec() - timelimit.integer * kMsecPerMinute;
    // Without a time limit there is no overtime, however long the match runs. With a limit of 10
    // minutes, the 11th minute ends at an overtime of 60000 ms.
    if (timelimit.integer == 0 || G_InWarmup() || overtime <= 0) {
        level.respawnDelay = g_respawn_delay_min.integer;
        return;
    }
    level.respawnDelay = SuddenDeathDelay(overtime);
    // The delay is worked out again on every call, but announced only when it has changed.
    if (level.respawnDelay == level.announcedRespawnDelay) return;
    level.announcedRespawnDelay = level.respawnDelay;
    G_SendCenterPrint(kAllClients, "%d second respawn delay\n", level.respawnDelay / kMsecPerSecond);
}

// While the setting is off, G_UpdateSuddenDeath does not touch the stored delay, so the cvar is
// read directly.
int G_RespawnDelay() { return g_suddenDeathRespawn.integer ? level.respawnDelay : g_respawn_delay_min.integer; }

bool G_RoundCountingDown() { return G_IsRoundBasedType(G_GameType()) && level.roundState == kRoundCountdown; }

bool G_RoundStarted() { return G_IsRoundBasedType(G_GameType()) && level.roundState >= kRoundInProgress; }
