/*
 * Moves players between the sides in Red Rover, pays survivors and names the winners of a round.
 * G_RrPrepareTeams deals the teams, G_RoundFrame then asks for the bonus and the spread of
 * infection on each live frame, and G_RrChangeSides handles a death. These steps share the rr
 * fields of level: rrLastSurvivor has to last from the end of one round through the dealing for
 * the next, and -1 in it means nobody.
 */
#include <utility>

#include "base/math/random.h"
#include "base/sort.h"
#include "base/text/format.h"
#include "game/server/clients/connection.h"
#include "game/server/clients/inventory.h"
#include "game/server/clients/team_change.h"
#include "game/server/entities/events.h"
#include "game/server/level/amounts.h"
#include "game/server/match/ranks.h"
#include "game/server/modes/round_machine.h"
#include "game/server/modes/rounds.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

// In Red Rover the dead join their killers. With g_rrInfected red is the infection and blue the survivors.

namespace {

// The order matters, because the integer of g_rrInfectedSurvivorScoreMethod is compared with
// these: 0, 1 and 2.
enum SurvivorScoreMethod { kSurvivorsUnpaid, kSurvivorsPaidByClock, kSurvivorsPaidByInfection };

/// Without an obituary, a score or a statistic.
void MoveQuietly(GameClient& client, const char* team) {
    // The former value is put back rather than false, so a move inside another quiet move does not
    // end the silence early.
    const bool wasQuiet = std::exchange(level.quietTeamMove, true);
    G_ForceTeam(client.Entity(), team);
    level.quietTeamMove = wasQuiet;
}

void ArmSurvivorBonus() { level.rrSurvivorBonusTime = G_LevelTimePlusSeconds(g_rrInfectedSurvivorScoreRate.integer); }

void PaySurvivors() {
    const int bonus = g_rrInfectedSurvivorScoreBonus.integer;
    for (GameClient& client : G_ConnectedClients()) {
        if (client.currentTeam != kTeamBlue) continue;
        G_Raise(client.ps.persistant[kPersistScore], bonus);
        G_SendPrint(client.Number(), "Survival Bonus! +%i\n", bonus);
    }
    G_TeamSoundEvent(kTeamSoundSurvivorBonus).state.modelindex2 = kTeamBlue;
}

void Infect(GameEntity& victim) {
    GameEntity& event = G_SpawnEventEntity(victim.client->ps.origin, EV_INFECTED);
    G_SendOnlyTo(event, victim);
    event.ownerNum = victim.Number();

    level.rrLastInfectionTime = level.levelTime;
    // The victim is already red here, since G_RrChangeSides switches the team first, so the bonus
    // goes to those still on blue.
    G_RrSurvivorBonus(true);
    // With no blue player left alive, the victim was the last to fall, and G_RrPrepareTeams picks
    // that client as red for the next round.
    if (G_RoundLivingCounts().players[kTeamBlue] == 0) level.rrLastSurvivor = victim.Number();
}

bool IsSurvivor(const GameClient& client, Team winner, int bestScore) {
    if (!g_rrInfected.integer) return winner != kTeamFree && client.roundScore == bestScore;
    // A noted last survivor wins alone; without one, everybody still on blue does.
    return level.rrLastSurvivor < 0 ? client.currentTeam == kTeamBlue : client.Number() == level.rrLastSurvivor;
}

}  // namespace

void G_RrPrepareTeams() {
    if (!g_rrInfected.integer) return G_ShuffleTeams();
    // The reds go blue first, so that a last survivor who ended the round infected passes the team
    // check below and is made red again.
    for (GameClient& client : G_ConnectedClients()) {
        if (client.currentTeam == kTeamRed) MoveQuietly(client, "blue");
    }
    if (G_IsClientSlot(level.rrLastSurvivor)) {
        GameClient& survivor = gameClients[level.rrLastSurvivor];
        if (survivor.IsConnected() && survivor.currentTeam == kTeamBlue) MoveQuietly(survivor, "red");
    }
    // Covers a first round, where rrLastSurvivor is -1, and a last survivor who has left. The test
    // of playingCount also keeps the remainder from dividing by zero.
    if (G_TeamHeadcount(kIgnoreNobody, kTeamRed) == 0 && level.playingCount > 0) {
        level.rrPatientZero = level.rankedClients[BG_Rand15() % level.playingCount];
        MoveQuietly(gameClients[level.rrPatientZero], "red");
    }
}

void G_RrSpreadInfection() {
    if (!g_rrInfected.integer || !g_rrInfectedSpreadTime.integer || level.rrLastInfectionTime == -1) return;
    if (G_TeamHeadcount(kIgnoreNobody, kTeamBlue) <= 1) return;

    const int warning = g_rrInfectedSpreadWarningTime.integer;
    // Negative until the time is up. With a spread time of 60 s, a warning of 10 s and frames of
    // 25 ms, 50010 ms after the last infection this is -9990 and pastWarning is 10, which prints;
    // a frame later pastWarning is 35 and nothing is printed. The window of one frame is what
    // keeps the warning from repeating.
    const int64_t overdue = G_MsecSince(level.rrLastInfectionTime) - G_SecondsToMsec(g_rrInfectedSpreadTime.integer);
    const int64_t pastWarning = overdue + G_SecondsToMsec(warning);
    if (warning != 0 && pastWarning > 0 && pastWarning <= level.frameMsec) {
        G_SendCenterPrint(kAllClients, " ^3Infection spreads in %i second%s!", warning, warning == 1 ? "" : "s");
    }
    if (overdue <= 0) return;

    for (int rank = level.playingCount - 1; rank >= 0; --rank) {
        GameClient& client = gameClients[level.rankedClients[rank]];
        if (client.currentTeam != kTeamBlue) continue;
        MoveQuietly(client, "red");
        // Starts the wait afresh, so that one survivor is taken per interval rather than one per
        // frame.
        level.rrLastInfectionTime = level.levelTime;
        return;
    }
}

void G_RrSurvivorBonus(bool infection) {
    const int method = g_rrInfectedSurvivorScoreMethod.integer;
    if (!g_rrInfected.integer || method == kSurvivorsUnpaid) return;
    // EnterPlay stores 0, so the first call of a round arms the clock, and a full interval passes
    // before the first payment by clock.
    if (level.rrSurvivorBonusTime == 0) ArmSurvivorBonus();
    if (method == kSurvivorsPaidByClock && level.levelTime > level.rrSurvivorBonusTime) {
        ArmSurvivorBonus();
        PaySurvivors();
    } else if (method == kSurvivorsPaidByInfection && infection) {
        PaySurvivors();
    }
    G_CalculateRanks();
}

bool G_RrChangeSides(GameEntity& victim) {
    GameClient& client = *victim.client;
    if (G_IsInfected(client) || !IsRedOrBlue(client.currentTeam)) return false;
    client.currentTeam = OpposingTeam(client.currentTeam);
    ClientUserinfoChanged(victim.Number());
    if (g_rrInfected.integer) Infect(victim);
    return true;
}

uint64_t G_RrPublishSurvivors(Team winner) {
    FixedVector<const GameClient*, kMaxClients> players;
    for (const GameClient& client : G_PlayingClients()) players.push_back(&client);
    BG_QuickSort(players, [](const GameClient* a, const GameClient* b) {
        // Gives 1 when a has the lower score, which puts it later: 3 against 5 gives 1 - 0. The
        // best score is thus at players[0], which the loop below reads only when there are
        // players.
        return (a->roundScore < b->roundScore) - (a->roundScore > b->roundScore);
    });

    uint64_t survivors = 0;
    char list[kMaxStringChars] = "";
    for (const GameClient* client : players) {
        if (!IsSurvivor(*client, winner, players[0]->roundScore)) continue;
        // The 64-bit one matters: shifting a plain 32-bit int by 32 or more is undefined.
        survivors |= uint64_t{1} << client->Number();
        B_AppendFormat(list, "%d ", client->Number());
    }
    G_SysStoreConfigstring(kConfigRoundWinners, list);
    return survivors;
}

Team G_RrJoinTeam(int clientNum) {
    // A latecomer to a running round joins red, so the survivors get no reinforcements.
    const bool infected = G_RoundIsLive() || clientNum == level.rrPatientZero || clientNum == level.rrLastSurvivor;
    return infected ? kTeamRed : kTeamBlue;
}
