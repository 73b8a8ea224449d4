/*
 * Drives the time before a match, from waiting for players through a count-down to the map
 * restart, and aborts a running match that has lost its players. G_CheckWarmup is the step
 * function: it asks G_MayStartMatch, which also refreshes the ready counts while waiting, and then
 * runs the count-down, cancels it or, in a Duel, watches the ready deadline. The phase rests on
 * `level.warmupStamp`, which is set through G_SetWarmupTime so that the clients and g_gameState
 * follow; StartMatch is the exception and moves it directly. Refilling a Duel and shuffling teams
 * are separate checks beside that step.
 */
#include "game/server/match/warmup.h"

#include "abi/game/configstrings.h"
#include "game/server/clients/connection.h"
#include "game/server/clients/duel_queue.h"
#include "game/server/clients/team_change.h"
#include "game/server/level/level.h"
#include "game/server/level/seconds.h"
#include "game/server/match/auto_record.h"
#include "game/server/match/exit_rules.h"
#include "game/server/match/match_clock.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/event_documents.h"

namespace {

/// The ready mask is a player statistic, which travels in this many bits.
constexpr int kClientsInReadyMask = 16;
/// After a restart the players need this long to come back.
constexpr int kReturnGraceMsec = 2000;
/// Keeps the count-down from running out a second time before the restart comes.
constexpr int kRestartAllowanceMsec = 10000;

/// The values of g_warmupReadyDelayAction.
enum ReadyDelayAction { kBenchUnready = 1, kForceReady = 2 };

int Headcount(Team team) { return G_TeamHeadcount(kIgnoreNobody, team); }

void SetReady(GameClient& client, bool ready) {
    client.exitReady = ready;
    ClientUserinfoChanged(client.Number());
}

// A bot counts as ready while bot_autoReady is set, whatever its own `exitReady` says.
bool IsReady(const GameClient& client) { return client.exitReady || (client.IsBot() && bot_autoReady.integer); }

// Bots count in `readyCount` but not in `readyHumanCount`, which lets EnoughAreReady insist on a
// human.
void CountReadyPlayers() {
    level.readyCount = level.readyHumanCount = 0;
    for (const GameClient& client : G_PlayingClients()) {
        level.readyCount += IsReady(client);
        level.readyHumanCount += IsReady(client) && !client.IsBot();
    }
    G_PublishReadyMask([](const GameClient& client) { return !client.IsSpectator() && IsReady(client); });
}

bool SidesAreFit() {
    if (!G_IsTeamGameType(G_GameType())) return !g_teamForcePresent.integer || level.playingCount >= kDuelPlayerCount;
    const int red = Headcount(kTeamRed);
    const int blue = Headcount(kTeamBlue);
    if (g_teamForcePresent.integer && (red < g_teamSizeMin.integer || blue < g_teamSizeMin.integer)) return false;
    // The sides may differ by one player: 4 against 3 passes, 5 against 3 does not.
    return !g_teamForceBalance.integer || (red <= blue + 1 && blue <= red + 1);
}

bool EnoughAreReady() {
    if (G_GameType() == kGameDuel)
        return level.playingCount == kDuelPlayerCount && level.readyCount == kDuelPlayerCount;
    // A setting of 0 asks for no ready players at all. Otherwise it is compared with a fraction
    // from 0 to 1: 3 ready out of 4 gives 0.75. The test for a ready human comes first, so nothing
    // is divided while nobody is ready.
    if (sv_warmupReadyPercentage.value == 0) return true;
    return level.readyHumanCount > 0 && static_cast<float>(level.readyCount) / static_cast<float>(level.playingCount) >=
                                            sv_warmupReadyPercentage.value;
}

/// The match runs in the restarted map.
void StartMatch() {
    G_StatsMatchStarted();
    // Moved directly and not through G_SetWarmupTime, so the configstring and g_gameState keep
    // showing the count-down that has just run out.
    level.warmupStamp = B_WrappingAdd(level.warmupStamp, kRestartAllowanceMsec);
    G_SysCvarAssign("g_restarted", "1");
    G_SysAppendCommandText("map_restart 0\n");
    if (g_forceSendConfigstring.integer) {
        G_SysReissueConfigstring(kConfigWarmup);
        G_SysReissueConfigstring(kConfigLevelStartTime);
    }
    level.restarted = true;
}

void RunCountdown() {
    // A changed g_warmup starts the count-down over: going back to waiting makes the next test set
    // a fresh stamp of the new length within the same call.
    if (level.warmupSettingCount != g_warmup.modificationCount) {
        level.warmupSettingCount = g_warmup.modificationCount;
        G_SetWarmupTime(kWarmupWaiting);
    }
    if (G_WaitingForPlayers()) {
        G_SetWarmupTime(G_LevelTimePlus(g_warmup.integer * int64_t{1000}));
    } else if (level.levelTime >= level.warmupStamp) {
        StartMatch();
    }
}

void CancelCountdown() {
    G_SetWarmupTime(kWarmupWaiting);
    G_LogLine("Warmup:\n");
    for (GameClient& client : G_ConnectedClients()) {
        // Takes back the flag that G_MayStartMatch sets during a count-down; without this it would
        // stay on the players after the cancellation.
        client.ps.pm_flags &= ~kMoveFireHeldBack;
        if (client.exitReady) SetReady(client, false);
    }
}

// With kForceReady both duellists become ready. With kBenchUnready the unready one becomes a
// spectator, and the other loses the ready mark too and must give it again. Other values change
// nothing.
void ActOnReadyDeadline(GameClient& client) {
    if (g_warmupReadyDelayAction.integer == kForceReady) return SetReady(client, true);
    if (g_warmupReadyDelayAction.integer != kBenchUnready) return;
    if (!client.exitReady) {
        G_ApplyTeamChange(client.Entity(), kTeamSpectator, kSpectateFree, 0);
        client.spectatorOnly = true;
    }
    SetReady(client, false);
}

void ClearReadyDeadline() {
    level.readyDeadline = 0;
    G_SysStoreConfigstring(kConfigReadyDeadline, "");
}

/// One duellist cannot keep the other waiting for ever.
void CheckReadyDeadline() {
    // The deadline runs while exactly one human in a full Duel is ready. It ends when the other
    // gets ready, when someone leaves or when the mark is taken back. A `readyDeadline` of 0 means
    // that none is running.
    if (level.playingCount != kDuelPlayerCount || level.readyHumanCount != 1) {
        if (level.readyDeadline != 0) ClearReadyDeadline();
    } else if (level.readyDeadline == 0) {
        level.readyDeadline = G_LevelTimePlus(g_warmupReadyDelay.integer * int64_t{1000});
        G_StoreConfigInt(kConfigReadyDeadline, level.readyDeadline);
    } else if (level.levelTime > level.readyDeadline) {
        for (GameClient& client : G_PlayingClients()) ActOnReadyDeadline(client);
        ClearReadyDeadline();
    }
}

}  // namespace

void G_SetWarmupTime(int stamp) {
    // Stored first, so that the game state chosen below goes by the new stamp.
    level.warmupStamp = stamp;
    G_StoreConfigText(kConfigWarmup, "\\time\\%i", stamp);
    G_UpdateAutoRecord();
    G_SysCvarAssign("g_gameState", G_WaitingForPlayers() ? "PRE_GAME"
                                   : G_CountingDown()    ? "COUNT_DOWN"
                                                         : "IN_PROGRESS");
}

void G_PublishReadyMask(bool (*isReady)(const GameClient& client)) {
    // Bit n stands for client n: with clients 0 and 3 ready the mask is 1 + 8 = 9. It must be
    // complete before the second loop hands the same value to all connected clients.
    int mask = 0;
    for (const GameClient& client : G_ConnectedClients()) {
        if (client.Number() < kClientsInReadyMask && isReady(client)) mask |= 1 << client.Number();
    }
    for (GameClient& client : G_ConnectedClients()) client.ps.stats[kStatReadyMask] = mask;
}

bool G_MayStartMatch() {
    if (!g_doWarmup.integer) return true;
    const bool othersMayStillBeLoading = G_MatchMsec() < g_warmupDelay.integer * int64_t{1000};
    if (dedicated.integer && G_GameType() != kGameDuel && othersMayStillBeLoading) return false;

    // Readiness is counted and required only while waiting. Once the count-down runs, a player who
    // takes back the ready mark does not stop it, but sides that are no longer fit do.
    if (G_WaitingForPlayers()) CountReadyPlayers();
    if (!SidesAreFit()) return false;
    if (G_CountingDown()) {
        for (GameClient& client : G_ConnectedClients()) client.ps.pm_flags |= kMoveFireHeldBack;
    }
    return !G_WaitingForPlayers() || EnoughAreReady();
}

bool G_TooFewPlayers() {
    if (G_InWarmup() || G_InTimeout() || G_MatchEnded() || level.trainingMap) return false;
    if (G_MatchMsec() < kReturnGraceMsec) return false;
    // A round that has begun is played out.
    if (G_RoundStarted()) return false;
    if (!G_IsTeamGameType(G_GameType())) return level.playingCount < kDuelPlayerCount;
    // One empty side is enough, however many play on the other.
    return Headcount(kTeamRed) == 0 || Headcount(kTeamBlue) == 0;
}

void G_CheckWarmup() {
    if (!G_InWarmup()) {
        if (G_TooFewPlayers()) G_AbortMatch();
    } else if (G_MayStartMatch()) {
        RunCountdown();
    } else if (G_CountingDown()) {
        CancelCountdown();
    } else if (G_GameType() == kGameDuel && g_warmupReadyDelay.integer) {
        CheckReadyDeadline();
    }
}

void G_RefillDuel() {
    if (G_GameType() != kGameDuel || G_MatchEnded() || level.nonSpectatorCount >= kDuelPlayerCount) return;
    GameClient* challenger = G_NextDuelChallenger();
    if (!challenger) return;

    // Back to waiting, with all ready marks cleared, so that the new pair has to agree afresh.
    // Without a challenger nothing is touched.
    G_SetWarmupTime(kWarmupWaiting);
    G_SetTeamCommand(challenger->Entity(), "f");
    for (GameClient& client : G_PresentClients()) SetReady(client, false);
}

void G_CheckAutoShuffle() {
    if (!IsTeamGame(G_GameType()) || !g_shuffle_automatic.integer) return;
    // A start of 0 means that no shuffle is pending. The count must first be seen below the
    // minimum, which arms the shuffle, and then reach it, which starts the delay. Players who
    // leave after that do not stop it.
    if (level.autoShuffleStart == 0) {
        if (level.playingCount < g_shuffle_automatic_minplayers.integer) {
            level.autoShuffleArmed = true;
        } else if (level.autoShuffleArmed) {
            level.autoShuffleStart = level.levelTime;
        }
        return;
    }
    if (!G_WaitingForPlayers()) return;

    const int64_t deadline = int64_t{level.autoShuffleStart} + g_shuffle_timedelay.integer;
    if (level.levelTime > deadline) return G_ShuffleTeams();
    const int seconds = static_cast<int>((deadline - level.levelTime) / kMsecPerSecond);
    // Prints once per whole second, when the remainder drops to a new one. With 3010 ms left at
    // the previous frame and 2990 ms now, the seconds go from 3 to 2 and "2" is sent.
    if (seconds != (deadline - level.previousTime) / kMsecPerSecond) {
        G_SendCenterPrint(kAllClients, "Auto-Shuffling Teams in %d seconds.\n", seconds);
    }
}
