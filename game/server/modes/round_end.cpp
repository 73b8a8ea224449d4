/*
 * Settles a finished round and decides between another round and the end of the match. G_EndRound
 * counts the living once, hands that snapshot to the settling function of the game type, and then
 * asks G_RoundLimitHit with the new scores. Either ScheduleNextRound or a short wait for
 * kRoundMatchOver follows, and G_EndRoundMatch asks about the limit again before it ends the
 * match. Settling has to come before scheduling, because scheduling flips the Attack and Defend
 * turn that the settling and the limits read.
 */
#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/text/format.h"
#include "game/server/combat/rewards.h"
#include "game/server/entities/events.h"
#include "game/server/level/amounts.h"
#include "game/server/match/exit_rules.h"
#include "game/server/match/match_clock.h"
#include "game/server/match/ranks.h"
#include "game/server/modes/flags.h"
#include "game/server/modes/round_machine.h"
#include "game/server/modes/rounds.h"
#include "game/server/modes/teams.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/achievements.h"
#include "game/server/stats/event_documents.h"

// Who has won a round, what it brings, and whether the match goes on.

namespace {

constexpr int kPauseMsec = 3500;
constexpr int kFinalPauseMsec = 1500;
constexpr int kPercent = 100;
constexpr int kAccuracyToBeat = 50;
constexpr int kStreakForAchievement = 3;

struct MatchLimit {
    const char* reason;  ///< For the log and the report.
    const char* name;    ///< For the players.
};

constexpr MatchLimit kTimeLimit = {"Timelimit hit.", "timelimit"};
constexpr MatchLimit kRoundLimit = {"Roundlimit hit.", "roundlimit"};
constexpr MatchLimit kScoreLimit = {"Scorelimit hit.", "scorelimit"};
constexpr MatchLimit kMercyLimit = {"Mercylimit hit.", "mercylimit"};

// A limit of 0 switches the check off, here and in Reaches.
bool TimeIsUp() { return timelimit.integer && G_MsecSince(level.startTime) >= timelimit.integer * kMsecPerMinute; }
bool Reaches(int64_t amount, const ModuleCvarHandle& limit) { return limit.integer && amount >= limit.integer; }

/// Null while the match goes on. It never ends on a tie, nor before both sides have attacked equally often.
const MatchLimit* G_RoundLimitHit() {
    const GameType type = G_GameType();
    const int64_t red = level.teamScores[kTeamRed];
    const int64_t blue = level.teamScores[kTeamBlue];
    if (type == kGameRedRover) {
        const std::span<const int> ranked = level.RankedPlayers();
        // Red Rover ranks single players, so a tie for first place is what keeps the match going;
        // the team scores serve to count rounds.
        if (ranked.size() > 1 && gameClients[ranked[0]].Score() == gameClients[ranked[1]].Score()) return nullptr;
        return TimeIsUp() ? &kTimeLimit : Reaches(red + blue, roundlimit) ? &kRoundLimit : nullptr;
    }

    const bool hasTurns = type == kGameAttackDefend;
    // Both callers get here before ScheduleNextRound flips the turn, so blue means that the second
    // turn of the pair has just been played.
    if (red == blue || (hasTurns && G_AdTurnTeam() != kTeamBlue)) return nullptr;
    if (TimeIsUp()) return &kTimeLimit;
    if (Reaches(std::max(red, blue), hasTurns ? scorelimit : roundlimit)) return hasTurns ? &kScoreLimit : &kRoundLimit;
    // Mercy waits for g_mercytime plus any overtime. After that, 9 to 3 with a mercylimit of 5
    // ends the match, as 6 reaches 5.
    const bool mercyApplies =
        G_MsecSince(level.startTime) >= g_mercytime.integer * kMsecPerMinute + level.overtimeExtension;
    return mercyApplies && Reaches(std::abs(red - blue), mercylimit) ? &kMercyLimit : nullptr;
}

// kTeamFree means a tie, also at 0 against 0.
Team Greater(const int (&byTeam)[kTeamCount]) {
    return byTeam[kTeamRed] > byTeam[kTeamBlue]   ? kTeamRed
           : byTeam[kTeamBlue] > byTeam[kTeamRed] ? kTeamBlue
                                                  : kTeamFree;
}

bool BothTeamsLive(const LivingCounts& living) { return living.players[kTeamRed] > 0 && living.players[kTeamBlue] > 0; }

// Whether head counts settle the round: 3 against 0 does, 3 against 1 does only with
// g_roundDrawLivingCount, and 2 against 2 does not, which leaves the matter to health.
bool HeadsDecide(const LivingCounts& living) {
    return !BothTeamsLive(living) || (g_roundDrawLivingCount.integer && Greater(living.players) != kTeamFree);
}

Team LastTeamStanding(const LivingCounts& living) {
    return BothTeamsLive(living) ? kTeamFree : Greater(living.players);
}

Team WinnerByStrength(const LivingCounts& living) {
    if (HeadsDecide(living)) return Greater(living.players);
    return g_roundDrawHealthCount.integer ? Greater(living.health) : kTeamFree;
}

void GiveTeamPoint(Team team) {
    G_Raise(level.teamScores[team], 1);
    G_CalculateRanks();
}

// Needs a real winner, not kTeamFree. HeadsDecide is the test that WinnerByStrength uses too, so
// the message names the measure that decided.
void AnnounceWinner(Team winner, const LivingCounts& living) {
    const char* margin;
    if (!HeadsDecide(living)) {
        margin = B_FormatTemp("^1%i^7 hp vs ^4%i^7 hp", living.health[kTeamRed], living.health[kTeamBlue]);
    } else if (living.players[winner] > 1) {
        margin = B_FormatTemp("%i players remaining", living.players[winner]);
    } else {
        margin = B_FormatTemp("%i hp remaining", living.health[winner]);
    }
    G_SendPrint(kAllClients, "%s%s TEAM^3 WINS the round!^7 (%s)\n", G_TeamColor(winner), G_TeamLabel(winner), margin);
}

void AwardRoundMedals(GameClient& client, bool isPerfect) {
    // The round's own share, measured against the totals that Release stores when play starts. 64
    // bits keep the percentage from overflowing. The division rounds down: 5 hits of 10 shots give
    // 50 and no medal, 6 give 60 and a medal.
    const int64_t shots = int64_t{client.shotsFired} - client.roundStartShots;
    const int64_t hits = int64_t{client.accuracyHits} - client.roundStartHits;
    if (shots > 0 && hits * kPercent / shots > kAccuracyToBeat) G_AwardMedal(client.Entity(), kMedalAccuracy);
    if (isPerfect) G_AwardMedal(client.Entity(), kMedalPerfect);
}

bool IsUnscathed(const GameClient& client) { return client.statDamageTaken == client.roundStartDamageTaken; }

/// Each of these settles a round of its kind, and gives the winner.
Team SettleEliminationRound(const LivingCounts& living) {
    const Team winner = WinnerByStrength(living);
    if (winner != kTeamFree) {
        GiveTeamPoint(winner);
        if (!G_RoundsAreSeamless()) AnnounceWinner(winner, living);
    }
    for (GameClient& client : G_ConnectedClients()) {
        const bool hasWon = winner != kTeamFree && client.currentTeam == winner;
        AwardRoundMedals(client, hasWon && IsUnscathed(client));
        if (hasWon && G_GameType() == kGameClanArena && living.players[winner] == 1 &&
            client.statStreak >= kStreakForAchievement) {
            G_GrantAchievement(client.Entity(), kAchievementLastStanding);
        }
    }
    G_Raise(level.roundNumber, 1);
    return winner;
}

Team SettleRedRoverRound(const LivingCounts& living) {
    for (GameClient& client : G_PlayingClients()) {
        G_Raise(client.ps.persistant[kPersistScore], g_rrRoundScoreBonus.integer);
        G_Raise(client.roundScore, g_rrRoundScoreBonus.integer);
    }
    // The sum of the team scores counts the rounds, so even one that nobody wins gives a point.
    const Team winner = LastTeamStanding(living);
    if (BothTeamsLive(living)) {
        // Time ran out with both sides alive. Under infection the survivors get the point;
        // otherwise the side that is behind does, or red on a tie. The returned winner is still
        // kTeamFree.
        GiveTeamPoint(g_rrInfected.integer || Greater(level.teamScores) == kTeamRed ? kTeamBlue : kTeamRed);
    } else if (winner != kTeamFree) {
        GiveTeamPoint(winner);
    }
    const uint64_t survivors = G_RrPublishSurvivors(winner);
    for (GameClient& client : G_ConnectedClients()) {
        // The shift binds tighter than the &, so this takes the client's own bit.
        AwardRoundMedals(client, (survivors >> client.Number() & 1) && IsUnscathed(client));
    }
    return winner;
}

Team SettleTurn(const LivingCounts& living) {
    const Team attackers = G_AdTurnTeam();
    // A capture wins the turn even if no attacker is left alive. If time runs out with both sides
    // alive, this gives kTeamFree.
    const Team winner = level.adFlagCaptured ? attackers : LastTeamStanding(living);
    // An elimination earns the bonus only without a capture. It has to be added before
    // G_AdSendScores, which books the attackers' gain for this turn.
    if (winner == attackers && !level.adFlagCaptured) G_Raise(level.teamScores[attackers], g_adElimScoreBonus.integer);

    for (GameClient& client : G_ConnectedClients()) {
        if (winner == attackers && client.currentTeam == attackers && !level.adTouchBonusGiven) {
            G_GrantAchievement(client.Entity(), kAchievementAttackWithoutTouch);
        }
        if (!client.IsSpectator()) client.ps.powerups[kPowerupRedFlag] = client.ps.powerups[kPowerupBlueFlag] = 0;
        AwardRoundMedals(client, !client.roundDamaged);
    }
    G_CalculateRanks();
    G_AdSendScores(false);
    G_AllFlagsHome();
    return winner;
}

TeamSound ResultSound(Team winner) {
    if (winner == kTeamFree) return kTeamSoundRoundDraw;
    if (G_GameType() == kGameRedRover) return kTeamSoundRoundOver;
    if (G_GameType() == kGameFreezeTag) return winner == kTeamRed ? kTeamSoundRedScores : kTeamSoundBlueScores;
    return winner == kTeamRed ? kTeamSoundRedWinsRound : kTeamSoundBlueWinsRound;
}

void ScheduleNextRound() {
    const GameType type = G_GameType();
    G_StoreConfigInt(kConfigRoundStartTime, -1);
    if (type == kGameAttackDefend) {
        // Turns run 0, 1, 0, 1; back at 0 both sides have attacked, and the next round begins.
        level.adTurn = 1 - level.adTurn;
        if (level.adTurn == 0) ++level.roundNumber;
    }
    // Enters the countdown within this call rather than by schedule, so nothing that the new round
    // depends on may be left until after it.
    if (G_RoundsAreSeamless()) return G_RoundSetState(kRoundCountdown);
    // The Freeze Tag delay is capped: 2000 stays 2000, while 10000 becomes 3500.
    G_RoundSchedule(type == kGameRedRover ? kRoundTeamPreparation : kRoundCountdown,
                    type == kGameFreezeTag ? std::min(g_freezeRoundDelay.integer, kPauseMsec) : kPauseMsec);
}

}  // namespace

void G_EndRound() {
    const GameType type = G_GameType();
    const LivingCounts living = G_RoundLivingCounts();
    if (!G_RoundsAreSeamless()) {
        // Fire stays held until Release clears the flag at the start of play.
        for (GameClient& client : G_PlayingClients()) client.ps.pm_flags |= kMoveFireHeldBack;
    }
    const Team winner = type == kGameAttackDefend ? SettleTurn(living)
                        : type == kGameRedRover   ? SettleRedRoverRound(living)
                                                  : SettleEliminationRound(living);
    // Must be set before ScheduleNextRound: a seamless Freeze Tag round starts inside that call,
    // and RespawnsForRound compares the side of the frozen with this team.
    level.lastRoundWinner = winner;
    G_StatsRoundOver(level.roundNumber - 1, winner);

    const bool goesOn = !G_RoundLimitHit();
    // The result sound is left out when the match ends, except in Red Rover.
    if (goesOn || type == kGameRedRover) G_TeamSoundEvent(ResultSound(winner));
    if (goesOn) {
        ScheduleNextRound();
    } else {
        G_RoundSchedule(kRoundMatchOver, kFinalPauseMsec);
    }
}

void G_EndRoundMatch() {
    const MatchLimit* limit = G_RoundLimitHit();
    // A score or a limit can change during the last pause.
    if (!limit) return ScheduleNextRound();

    const bool isRedRover = G_GameType() == kGameRedRover;
    // Compares addresses, which works because G_RoundLimitHit returns pointers to these very
    // constants and not to copies.
    if (limit == &kTimeLimit) {
        G_SendPrint(kAllClients, "%s\n", limit->reason);
    } else {
        // Outside Red Rover no limit is hit on a tie, so not red means blue.
        const char* subject = isRedRover ? "Game" : Greater(level.teamScores) == kTeamRed ? "Red" : "Blue";
        G_SendPrint(kAllClients, "%s hit the %s.\n", subject, limit->name);
    }
    G_LogExit(limit->reason);
    if (isRedRover) G_ShuffleTeams();
}

void G_AdSendScores(bool reset) {
    constexpr int kUnplayed = -1;
    constexpr int kNextTurn = -2;
    if (reset) {
        level.adTurnCount = 0;
        std::fill_n(level.adTurnHistory, kTurnHistoryLength, kUnplayed);
    } else {
        const int score = level.teamScores[G_AdTurnTeam()];
        // What the side has gained since its own turn before: a rise from 3 to 5 books 2. The slot
        // is picked by adTurn, so the two sides do not mix.
        const int before = std::exchange(level.adTurnStartScore[level.adTurn], score);
        level.adTurnHistory[level.adTurnCount++ % kTurnHistoryLength] = G_Saturated(int64_t{score} - before);
    }

    // The table scrolls by whole pairs of turns.
    const int played = level.adTurnCount;
    // An odd count is rounded up to a whole pair. If the table had 10 places, 11 turns would give
    // 11 + 1 - 10 = 2: turns 2 to 10, counted from 0, are shown, and the last place is marked
    // unplayed. The ring still holds them, because a new turn overwrites the one
    // kTurnHistoryLength before it.
    const int first = std::max(played + played % 2 - kTurnHistoryLength, 0);
    const bool marksNext = !reset && played < kTurnHistoryLength;
    char table[kMaxStringChars] = "";
    for (int turn = first; turn < first + kTurnHistoryLength; ++turn) {
        const int mark = turn == played && marksNext ? kNextTurn : kUnplayed;
        B_AppendFormat(table, " %d", turn < played ? level.adTurnHistory[turn % kTurnHistoryLength] : mark);
    }
    G_SendCommand(kAllClients, "scores_ad%s %d %d", table, level.teamScores[kTeamRed], level.teamScores[kTeamBlue]);
}
