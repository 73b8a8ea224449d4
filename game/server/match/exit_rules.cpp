/*
 * Decides when a match is over and records how it ended. G_CheckExitRules is meant to be called
 * again and again: it moves from play to a pending exit, then to the intermission, and tests the
 * limits only while a match is being played. Every ending found here goes through G_LogExit, which
 * queues the intermission, logs the scores and sends the reports. A shutdown takes a path of its
 * own that only reports. level.matchReportSent is shared by both paths, so that one match is not
 * reported twice.
 */
#include "game/server/match/exit_rules.h"

#include <algorithm>

#include "abi/game/configstrings.h"
#include "base/text/format.h"
#include "game/server/entities/events.h"
#include "game/server/level/level.h"
#include "game/server/level/seconds.h"
#include "game/server/match/intermission.h"
#include "game/server/match/match_clock.h"
#include "game/server/match/warmup.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/achievements.h"
#include "game/server/stats/match_report.h"

namespace {

/// Lets the last frag be seen and heard.
constexpr int kIntermissionDelayMsec = 200;
// A higher ping is logged as 999.
constexpr int kHighestLoggedPing = 999;

/// A limit as the players read it, by the team that hit it, and as the log reads it.
struct Limit {
    const char* redNews;
    const char* blueNews;
    const char* reason;
};

constexpr Limit kFragLimit = {"Red hit the fraglimit.\n", "Blue hit the fraglimit.\n", "Fraglimit hit."};
constexpr Limit kCaptureLimit = {"Red hit the capturelimit.\n", "Blue hit the capturelimit.\n", "Capturelimit hit."};
constexpr Limit kScoreLimit = {"Red hit the scorelimit.\n", "Blue hit the scorelimit.\n", "Scorelimit hit."};
constexpr Limit kMercyLimit = {"Red hit the mercylimit.\n", "Blue hit the mercylimit.\n", "Mercylimit hit."};

// 64 bits wide, so that the difference of two scores cannot overflow.
int64_t TeamScore(Team team) { return level.teamScores[team]; }
int64_t TeamLead(Team team) { return TeamScore(team) - TeamScore(OpposingTeam(team)); }

// Overtime moves this mark too. With 10 minutes and an extension of 120000 ms, it is reached at
// 720000 ms.
bool HasRunFor(int minutes) { return G_MatchMsec() >= minutes * kMsecPerMinute + level.overtimeExtension; }
bool TimeIsUp() { return timelimit.integer != 0 && HasRunFor(timelimit.integer); }

// Freeze Tag counts as a round game here only with a round delay set; with g_freezeRoundDelay at 0
// the ordinary limits apply to it.
bool EndsByRounds() {
    const GameType type = G_GameType();
    return G_IsRoundBasedType(type) && (type != kGameFreezeTag || g_freezeRoundDelay.integer != 0);
}

bool IsTied() {
    // Also keeps the comparison below from reading ranks that nobody holds.
    if (level.playingCount < kDuelPlayerCount) return false;
    if (G_IsTeamGameType(G_GameType())) return TeamLead(kTeamRed) == 0;
    // Relies on rankedClients being in order of score: only the first two places are compared.
    return gameClients[level.rankedClients[0]].Score() == gameClients[level.rankedClients[1]].Score();
}

// TimeIsUp includes the extensions so far, so another one is added only once the last has been
// played out. With a timelimit of 10 and g_overtime of 120, a tie at 600000 ms moves the end to
// 720000 ms, and a tie there moves it to 840000 ms.
void ExtendIntoOvertime() {
    if (g_overtime.integer == 0 || !TimeIsUp()) return;
    G_BroadcastEvent(kVecZero, EV_OVERTIME);
    level.overtimeExtension = B_FloatToInt(level.overtimeExtension + g_overtime.integer * double{kMsecPerSecond});
}

/// Ends the match when a team's measure has reached a limit that is set.
bool CheckTeamLimit(const Limit& limit, int value, int64_t (*measure)(Team)) {
    // Red is tested first, so its news is sent if both teams qualify. A value of 0 means no limit.
    for (Team team : {kTeamRed, kTeamBlue}) {
        if (value == 0 || measure(team) < value) continue;
        G_SendPrint(kAllClients, "%s", team == kTeamRed ? limit.redNews : limit.blueNews);
        G_LogExit(limit.reason);
        return true;
    }
    return false;
}

bool CheckFragLimit() {
    // The loop over players needs this test: with a limit of 0, a score of 0 would already end the
    // match.
    if (fraglimit.integer == 0) return false;
    if (CheckTeamLimit(kFragLimit, fraglimit.integer, TeamScore)) return true;
    for (const GameClient& client : G_ConnectedClients()) {
        // Team players are left out, since their team's score was tested above.
        if (client.currentTeam != kTeamFree || client.Score() < fraglimit.integer) continue;
        G_LogExit(kFragLimit.reason);
        G_SendPrint(kAllClients, "%s^7 hit the fraglimit.\n", client.playerName);
        return true;
    }
    return false;
}

bool CheckScoreLimit() {
    switch (G_GameType()) {
        case kGameFreeForAll:
        case kGameDuel:
        case kGameTeamDeathmatch: return CheckFragLimit();
        case kGameCaptureTheFlag:
        case kGameOneFlag:
        case kGameOverload:
        case kGameHarvester: return CheckTeamLimit(kCaptureLimit, capturelimit.integer, TeamScore);
        case kGameDomination: return CheckTeamLimit(kScoreLimit, scorelimit.integer, TeamScore);
        default: return false;
    }
}

void CheckLimits() {
    // A tie comes before all limits: two teams level at the capturelimit play on, and so does a
    // tied match whose time is up. With g_overtime at 0 it goes on until somebody leads.
    if (IsTied()) return ExtendIntoOvertime();
    if (TimeIsUp()) {
        G_SendPrint(kAllClients, "Timelimit hit.\n");
        return G_LogExit("Timelimit hit.");
    }
    // The mercy limit is tried only when no score limit has ended the match, so there is one exit
    // per check.
    if (CheckScoreLimit()) return;
    if (IsTeamGame(G_GameType()) && HasRunFor(g_mercytime.integer))
        CheckTeamLimit(kMercyLimit, mercylimit.integer, TeamLead);
}

/// Not twice, and not for a warm-up that a restart turns into the match.
bool ReportIsDue() { return !level.matchReportSent && G_SysCvarIntValue("g_restarted") == 0; }

void G_AwardDuelAchievement(const GameClient& client) {
    const int32_t* record = client.ps.persistant;
    // The tie bit is masked out, so sharing first place still counts as first.
    if (G_GameType() == kGameDuel && record[kPersistDeaths] == 0 && (record[kPersistRank] & ~kRankTied) == 0) {
        G_GrantAchievement(client.Entity(), kAchievementFlawlessDuel);
    }
}

template <typename Action>
void ForEachPlayerByRank(Action action) {
    for (int number : level.Ranked()) {
        const GameClient& client = gameClients[number];
        // Ranks can include clients who are not playing; they get no log line and no report.
        if (client.IsConnected() && !client.IsSpectator()) action(client);
    }
}

void ReportPlayer(const GameClient& client, bool aborted) {
    G_AwardDuelAchievement(client);
    G_StatsPlayerStats(client, aborted, false);
}

void ReportMatch(bool aborted, bool restart, const char* reason) {
    G_StatsMatchReport(aborted, restart, reason);
    // From here on ReportIsDue is false for this level.
    level.matchReportSent = true;
}

void AnnounceWinner() {
    if (G_IsTeamGameType(G_GameType())) {
        G_TeamSoundEvent(TeamLead(kTeamRed) > 0 ? kTeamSoundRedWins : kTeamSoundBlueWins);
    } else {
        G_BroadcastEvent(kVecZero, EV_GAMEOVER);
    }
}

void ForfeitDuellists() {
    for (int place : {0, 1}) {
        GameClient& client = gameClients[level.rankedClients[place]];
        // A duellist who has left or is no longer on kTeamFree forfeits; the one who stayed keeps
        // the score.
        if (client.connectionState == kClientFree || client.currentTeam != kTeamFree) {
            client.ps.persistant[kPersistScore] = kScoreForfeited;
        }
    }
}

void ForfeitIfEmpty(Team team, int configstring) {
    if (G_TeamHeadcount(kIgnoreNobody, team) != 0) return;
    level.teamScores[team] = kScoreForfeited;
    // Published as well, so that clients see the same score as the server.
    G_StoreConfigInt(configstring, kScoreForfeited);
}

}  // namespace

void G_CheckExitRules() {
    if (G_InIntermission()) return G_CheckIntermissionExit();
    // While an exit is pending nothing below runs, so a second limit cannot end the match again.
    // An exit logged at 10000 ms starts the intermission with the first check at 10200 ms or
    // later.
    if (level.intermissionPending != 0) {
        if (level.levelTime - level.intermissionPending < kIntermissionDelayMsec) return;
        level.intermissionPending = 0;
        return G_BeginIntermission();
    }
    if (G_InWarmup()) return;
    // Comes before the limits, so a deserted match is forfeited even if its time is up too.
    if (G_TooFewPlayers()) return G_AbortMatch();
    if (!EndsByRounds()) CheckLimits();
}

// Does not start the intermission itself; G_CheckExitRules does so after the delay.
void G_LogExit(const char* reason) {
    G_LogLine("Exit: %s\n", reason);
    // Adding 0 still lifts the time to at least 1, because a 0 would read as no exit pending.
    level.intermissionPending = G_LevelTimePlus(0);
    if (IsTeamGame(G_GameType()))
        G_LogLine("red:%i  blue:%i\n", level.teamScores[kTeamRed], level.teamScores[kTeamBlue]);

    // Asked once, before the loop, so that all players and the match are treated alike.
    const bool report = ReportIsDue();
    ForEachPlayerByRank([&](const GameClient& client) {
        G_LogLine("score: %i  ping: %i  client: %i %s stats: %d \n", client.Score(),
                  std::min(client.ps.ping, kHighestLoggedPing), client.Number(), client.playerName, client.statsTag);
        if (report) ReportPlayer(client, false);
    });
    AnnounceWinner();
    // The match report follows those of its players, and it sets the flag that stops further ones.
    if (report) ReportMatch(false, false, reason);
}

// Scores are marked as forfeited before G_LogExit, so that its log lines and winner go by the new
// values.
void G_AbortMatch() {
    if (G_GameType() == kGameDuel) ForfeitDuellists();
    if (G_IsTeamGameType(G_GameType())) {
        ForfeitIfEmpty(kTeamRed, kConfigFirstScore);
        ForfeitIfEmpty(kTeamBlue, kConfigSecondScore);
    }
    G_SendPrint(kAllClients, "Game has been forfeited.\n");
    // Set before G_LogExit, which sends the match report.
    level.forfeited = true;
    G_LogExit("Players have forfeited.");
}

// Used at shutdown: it queues no intermission and writes no exit line. After a normal end the
// report has already gone out, and nothing happens.
void G_ReportAbortedMatch(bool restart) {
    if (!ReportIsDue()) return;
    const EngineText error = G_SysCvarText("com_errorMessage");
    ForEachPlayerByRank([](const GameClient& client) { ReportPlayer(client, true); });
    // The engine's error text is the reason when there is one.
    ReportMatch(true, restart, error.empty() ? "Shutdown" : error.text);
}
