/*
 * Drives a round as a small state machine kept in level: a state, the time it was entered, and at
 * most one pending state with its due time. Entering a state does its work and often schedules the
 * next, from countdown to play to kRoundOver and, by way of G_EndRound, back again or on to
 * kRoundMatchOver. G_RoundFrame watches a live round and ends it once RoundIsDecided says so.
 * Pending states are entered by G_RoundDueCheck, which also runs whenever somebody asks
 * G_RoundIsLive, so that question can change the state.
 */
#include "game/server/modes/rounds.h"

#include <algorithm>

#include "game/server/clients/inventory.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/items/dropped_items.h"
#include "game/server/level/amounts.h"
#include "game/server/modes/freeze_tag.h"
#include "game/server/modes/round_machine.h"
#include "game/server/modes/teams.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

// The clock of the round-based modes: count-down, play, and on to round_end.cpp.

namespace {

constexpr int kSeamlessCountdownMsec = 4000;
constexpr int kInfectionStartMsec = 500;
constexpr int kAliveCountMsec = 250;
/// A powerup that outlives its round in Freeze Tag runs for this long at most.
constexpr int kPowerupGraceMsec = 3000;

bool Playing(GameType type) { return G_GameType() == type; }

int CountdownMsec() {
    if (G_RoundsAreSeamless()) return kSeamlessCountdownMsec;
    return Playing(kGameFreezeTag) && level.roundNumber > 1 ? g_freezeRoundDelay.integer : g_roundWarmupDelay.integer;
}

void EnterIdle() {
    const bool hasTurns = Playing(kGameAttackDefend);
    if (hasTurns) G_AdSendScores(true);
    G_StoreConfigText(kConfigRoundStatus, "\\time\\-1\\round\\0%s", hasTurns ? "\\turn\\0\\state\\0" : "");
}

/// In Freeze Tag those who are on their feet stay where they are.
bool RespawnsForRound(const GameClient& client) {
    if (!Playing(kGameFreezeTag)) return true;
    if (client.ps.pm_type == kPlayerFrozen) {
        // After a draw lastRoundWinner is kTeamFree, which is neither red nor blue, so the frozen
        // of both sides respawn.
        return g_freezeThawWinningTeam.integer || client.currentTeam != level.lastRoundWinner;
    }
    return client.ps.pm_type == kPlayerDead || client.ps.pm_type == kPlayerSpectator;
}

void CutPowerupsShort(playerState& player) {
    // Relies on the order of the powerup constants. The entries are end times: at 60000 a powerup
    // that ends at 80000 is cut to 63000, while one at 0 or ending sooner keeps its value.
    for (int powerup = kPowerupQuad; powerup <= kPowerupRegeneration; ++powerup) {
        player.powerups[powerup] = std::min(player.powerups[powerup], G_LevelTimePlus(kPowerupGraceMsec));
    }
}

void ReadyForRound(GameClient& client) {
    if (RespawnsForRound(client)) G_ThawAndRespawn(client.Entity());
    if (Playing(kGameFreezeTag)) {
        if (g_freezeRemovePowerupsOnRound.integer) CutPowerupsShort(client.ps);
        G_ResetRoundInventory(client.Entity());
    }
    if (Playing(kGameRedRover)) client.roundScore = 0;
    if (!G_RoundsAreSeamless()) client.ps.pm_flags |= kMoveFireHeldBack;
}

void RemoveDroppedPowerups() {
    for (GameEntity& entity : G_EntitiesInUse(kMaxClients)) {
        if (G_IsDropped(entity) && entity.item->itemType == kItemPowerup) G_ReleaseEntity(entity);
    }
}

void EnterCountdown() {
    // Taken before roundNumber is worked out anew below. SettleEliminationRound has just raised
    // it, so after a drawn first round it is 2 here and g_freezeRoundDelay applies, although the
    // new number is 1 again.
    const int length = CountdownMsec();
    level.roundResetting = true;
    for (GameClient& client : G_PlayingClients()) ReadyForRound(client);
    level.roundResetting = false;
    if (Playing(kGameFreezeTag) && g_freezeRemovePowerupsOnRound.integer) RemoveDroppedPowerups();
    if (!Playing(kGameAttackDefend)) {
        // Scores of 3 and 2 give round 6. A round that brought no point is therefore played again
        // under the same number. Attack and Defend counts in ScheduleNextRound instead.
        level.roundNumber = G_Saturated(int64_t{level.teamScores[kTeamRed]} + level.teamScores[kTeamBlue] + 1);
    }

    G_RoundSchedule(kRoundInProgress, length);
    if (length == 0) G_RoundSetState(kRoundInProgress);
    const int end = G_LevelTimePlus(length);
    if (Playing(kGameAttackDefend)) {
        G_StoreConfigText(kConfigRoundStatus, "\\time\\%d\\round\\%d\\turn\\%d\\state\\1", end, level.roundNumber,
                          level.adTurn);
    } else if (!G_RoundsAreSeamless()) {
        G_StoreConfigText(kConfigRoundStatus, "\\time\\%d\\round\\%d", end, level.roundNumber);
    }
}

void Release(GameClient& client) {
    client.ps.pm_flags &= ~kMoveFireHeldBack;
    const bool hasTurns = Playing(kGameAttackDefend);
    if (hasTurns && !client.IsSpectator()) client.ps.pm_type = kPlayerNormal;
    // Baselines for AwardRoundMedals and IsUnscathed, which look at this round alone while the
    // totals run on.
    client.roundStartShots = client.shotsFired;
    client.roundStartHits = client.accuracyHits;
    client.roundStartDamageTaken = client.statDamageTaken;
    if (hasTurns) client.roundDamaged = false;
    if (g_spawnArmor.integer) {
        client.ps.powerups[kPowerupSpawnArmor] = B_SaturatingAdd(G_WholeSecond(), g_spawnArmor.integer);
    }
}

void EnterPlay() {
    if (Playing(kGameRedRover)) {
        // Not cleared earlier, because G_RrPrepareTeams still needs the last survivor of the round
        // before.
        level.rrLastSurvivor = -1;
        level.rrSurvivorBonusTime = 0;
        level.rrLastInfectionTime = level.levelTime;
    }
    for (GameClient& client : G_ConnectedClients()) Release(client);
    G_StoreConfigInt(kConfigRoundStartTime, level.levelTime);
    if (Playing(kGameAttackDefend)) {
        // A capture left standing would let RoundIsDecided end the new turn on its first frame.
        level.adFlagCaptured = level.adTouchBonusGiven = false;
        G_StoreConfigText(kConfigRoundStatus, "\\turn\\%d\\state\\2", level.adTurn);
    } else {
        G_StoreConfigText(kConfigRoundStatus, "\\round\\%d", level.roundNumber);
    }
}

/// In Red Rover the dead respawn on the other side, so a team is out only when it is empty.
int RemainingOn(Team team) {
    return Playing(kGameRedRover) ? G_TeamHeadcount(kIgnoreNobody, team) : G_RoundLivingCounts().players[team];
}

bool RoundIsDecided() {
    // roundStateTime is when play began, and G_RoundFrame moves it on during a timeout, so paused
    // time does not count. A limit of 0 means none.
    const bool timeIsUp =
        roundtimelimit.integer && G_MsecSince(level.roundStateTime) >= G_SecondsToMsec(roundtimelimit.integer);
    return timeIsUp || level.adFlagCaptured || RemainingOn(kTeamRed) == 0 || RemainingOn(kTeamBlue) == 0;
}

// With two or more survivors rrLastSurvivor is left alone; at -1 IsSurvivor takes everybody on
// blue as a winner.
void NoteLastSurvivor() {
    if (RemainingOn(kTeamBlue) != 1) return;
    for (const GameClient& client : G_ConnectedClients()) {
        if (client.currentTeam == kTeamBlue) level.rrLastSurvivor = client.Number();
    }
}

}  // namespace

bool G_RoundsAreSeamless() { return Playing(kGameFreezeTag) && g_freezeRoundDelay.integer == 0; }

// Replaces whatever was pending, as there is room for one state.
void G_RoundSchedule(RoundState state, int delayMsec) {
    level.nextRoundState = state;
    level.nextRoundStateTime = G_LevelTimePlus(delayMsec);
}

void G_RoundSetState(RoundState state) {
    // Cleared before the switch, because the functions below schedule the next state; clearing
    // afterwards would wipe that out and stall the round.
    level.nextRoundStateTime = 0;
    level.roundStateTime = level.levelTime;
    level.roundState = state;
    switch (state) {
        case kRoundIdle: EnterIdle(); break;
        case kRoundCountdown: EnterCountdown(); break;
        case kRoundTeamPreparation:
            G_RrPrepareTeams();
            // The countdown is entered by a later check, once time has moved on, and not within
            // this call.
            G_RoundSchedule(kRoundCountdown, 1);
            break;
        case kRoundInProgress: EnterPlay(); break;
        case kRoundOver: G_EndRound(); break;
        case kRoundMatchOver: G_EndRoundMatch(); break;
    }
}

void G_RoundDueCheck() {
    // A due time of 0 means that nothing is pending.
    if (level.nextRoundStateTime != 0 && level.nextRoundStateTime <= level.levelTime)
        G_RoundSetState(level.nextRoundState);
}

bool G_RoundIsLive() {
    G_RoundDueCheck();
    return level.roundState == kRoundInProgress && level.nextRoundStateTime == 0;
}

Team G_AdAttackingTeam() { return G_RoundIsLive() ? G_AdTurnTeam() : kTeamFree; }

void G_RoundInit() {
    if (!IsRoundGame(G_GameType())) return;
    if (Playing(kGameRedRover) && g_rrInfected.integer) {
        // The -1 keeps G_RrSpreadInfection idle until EnterPlay stores a time, and it matches no
        // client number.
        level.rrLastInfectionTime = level.rrLastSurvivor = level.rrPatientZero = -1;
        return G_RoundSchedule(G_InWarmup() ? kRoundIdle : kRoundTeamPreparation, kInfectionStartMsec);
    }
    G_RoundSetState(G_InWarmup() ? kRoundIdle : kRoundCountdown);
    if (Playing(kGameAttackDefend)) {
        level.roundNumber = level.adTurn = 0;
        G_AdSendScores(true);
    }
}

void G_RoundFrame() {
    if (!IsRoundGame(G_GameType()) || G_MatchEnded()) return;
    if (G_InTimeout()) G_Raise(level.roundStateTime, level.frameMsec);
    if (G_InWarmup() && !(Playing(kGameRedRover) && G_WaitingForPlayers())) return;
    // Moves the machine along as well: during countdowns and pauses this call is what enters a
    // state that has come due.
    if (!G_RoundIsLive()) return;

    if (Playing(kGameRedRover)) {
        G_RrSurvivorBonus(false);
        G_RrSpreadInfection();
    }
    if (!RoundIsDecided()) return;
    // Must come before kRoundOver, as SettleRedRoverRound and the next dealing of teams read the
    // result.
    if (Playing(kGameRedRover)) NoteLastSurvivor();
    G_RoundSetState(kRoundOver);
}

LivingCounts G_RoundLivingCounts() {
    LivingCounts living = {};
    for (const GameClient& client : G_ConnectedClients()) {
        // Frozen, dead and spectating players fail the pm_type test, so a Freeze Tag team that is
        // frozen to the last player counts as 0 and RoundIsDecided ends the round.
        if (client.ps.pm_type != kPlayerNormal || !IsRedOrBlue(client.currentTeam)) continue;
        ++living.players[client.currentTeam];
        G_Raise(living.health[client.currentTeam], client.Entity().health);
    }
    return living;
}

void G_RoundAliveConfigstrings() {
    const int64_t sinceLast = G_MsecSince(level.aliveCountTime);
    // After an update the next 250 ms are skipped. A difference of 0 passes, so a second call at
    // the same level time still refreshes, and a negative one passes too, so a clock that was set
    // back does not block updates.
    if (!IsRoundGame(G_GameType()) || (sinceLast > 0 && sinceLast <= kAliveCountMsec)) return;
    level.aliveCountTime = level.levelTime;

    const LivingCounts living = G_RoundLivingCounts();
    const auto shown = [&](Team team) {
        return level.roundState == kRoundIdle ? G_TeamHeadcount(kIgnoreNobody, team) : living.players[team];
    };
    G_StoreConfigInt(kConfigRedAlive, shown(kTeamRed));
    G_StoreConfigInt(kConfigBlueAlive, shown(kTeamBlue));
}
