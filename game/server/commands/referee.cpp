/*
 * Carries out the commands that pause, restart and adjust a match. Each one checks its conditions
 * first and changes the shared level state afterwards, so a refused command leaves the match as it
 * was. A pause lives in the timeout fields of level: the start, the end, the caller and whether
 * the console called it. Its start and end are also stored as config strings, and both copies have
 * to change together. An end of 0 means that the pause lasts until somebody ends it.
 */
#include "game/server/commands/referee.h"

#include <utility>

#include "abi/game/configstrings.h"
#include "game/server/clients/team_change.h"
#include "game/server/combat/rewards.h"
#include "game/server/commands/privileged.h"
#include "game/server/level/level.h"
#include "game/server/level/seconds.h"
#include "game/server/match/match_clock.h"
#include "game/server/match/ranks.h"
#include "game/server/match/warmup.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

/// Play resumes this long after a time-in.
constexpr int kTimeInMsec = 5000;
// Also reached through the setting: a g_timeoutLen of 0 makes an ordinary timeout endless.
constexpr int kEndlessTimeout = 0;
/// By Team.
constexpr const char* kTeamLetters[kTeamCount] = {"f", "r", "b", "s"};

// Callers have to widen before they add. A sum formed in int would already have overflowed by the
// time it got here.
bool FitsInt(int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

// The console becomes -1, which no client slot equals because slots count from 0.
int NumberOf(const GameEntity* issuer) { return issuer ? issuer->Number() : -1; }

constexpr char kNotInIntermission[] = "This command can not be used during intermission\n";

/// Tells the issuer when it is not.
bool MatchIsLive(const GameEntity* issuer) {
    // The first condition that holds picks the message, so during an intermission the other two
    // are not consulted.
    const char* refusal = G_InIntermission()      ? kNotInIntermission
                          : G_InWarmup()          ? "This command can not be used during warmup\n"
                          : G_RoundCountingDown() ? "This command can not be used during a round countdown\n"
                                                  : nullptr;
    if (refusal) G_ReplyTo(issuer, "%s", refusal);
    return !refusal;
}

// The one place that writes the end of a pause, which keeps the level and the config string equal.
void SetTimeoutEnd(int time) {
    level.timeoutEnd = time;
    G_StoreConfigInt(kConfigPauseEnd, time);
}

// Starts a pause or extends the running one. All tests come before the first change, so false
// means that nothing was touched, and the caller can leave its count of used timeouts alone. A
// refusal by MatchIsLive is explained to the issuer; a negative or overflowing length is not.
bool G_StartTimeout(const GameEntity* issuer, int seconds) {
    if (!MatchIsLive(issuer) || seconds < 0 || !FitsInt(level.levelTime + G_SecondsToMsec(seconds))) return false;
    // The clocks are put back by the whole pause, so one that is extended keeps its start.
    if (!G_InTimeout()) level.timeoutStart = G_LevelTimePlus(0);
    // Written on an extension too, so whoever extends a pause becomes its caller.
    level.timeoutCaller = NumberOf(issuer);
    level.timeoutFromConsole = !issuer;
    G_StoreConfigInt(kConfigPauseStart, level.timeoutStart);
    if (seconds == kEndlessTimeout) {
        SetTimeoutEnd(0);
        G_SendCommand(kAllClients, "pcp \"%s has paused the match\n\"", G_IssuerName(issuer));
    } else {
        SetTimeoutEnd(G_LevelTimePlus(G_SecondsToMsec(seconds)));
        G_SendCommand(kAllClients, "pcp \"%s has called timeout (%ds)\n\"", G_IssuerName(issuer), seconds);
    }
    return true;
}

// A pause from the console is closed to players of every level. Otherwise the caller may end it,
// and so may anyone from moderator upwards.
bool MayEndTimeout(const GameEntity& issuer) {
    if (level.timeoutFromConsole) return false;
    return issuer.Number() == level.timeoutCaller || issuer.client->privilegeLevel >= kPrivilegeModerator;
}

void SetTeamLock(Team team, bool locked) {
    // The exchange stores the new state and yields the old one. When they are equal nothing is
    // announced, so repeating a lock doesn't fill the chat.
    if (std::exchange(level.teamLocked[team], locked) == locked) return;
    G_SendPrint(kAllClients, "The %s team is now %slocked\n", G_TeamLabel(team), locked ? "" : "un");
}

/// The headline is a whole server command.
void AnnounceAdjustment(const char* headline, const char* name, int amount) {
    G_SysCommandToClient(kAllClients, headline);
    G_SendPrint(kAllClients, "%s has had their score %s by %i.\n", name, amount > 0 ? "increased" : "decreased",
                amount);
}

}  // namespace

void G_TimeoutCommand(const GameEntity* issuer) {
    // The console skips the limits below: it has no client to charge, and it may call again during
    // a pause to extend it.
    if (!issuer) {
        G_StartTimeout(nullptr, g_timeoutLen.integer);
        return;
    }
    GameClient& client = *issuer->client;
    if (client.IsSpectator() || G_InTimeout()) return;
    if (g_timeoutCount.integer == 0) return G_ReplyTo(issuer, "Timeouts are not enabled on this server.\n");

    const bool byTeam = IsTeamGame(G_GameType());
    // Has to come before the next line, which uses the team as an index into the counters.
    if (byTeam && !IsRedOrBlue(client.currentTeam)) return;
    // A reference, so that the test and the increment below act on the same counter, be it the
    // team's or the player's own.
    int& used = byTeam ? level.teamTimeoutsUsed[client.currentTeam] : client.timeoutsUsed;
    if (used >= g_timeoutCount.integer)
        return G_ReplyTo(issuer, "%s",
                         byTeam ? "Your team has no timeouts left to call\n" : "You have no timeouts left to call\n");
    if (!G_StartTimeout(issuer, g_timeoutLen.integer)) return;
    // Charged only once the pause has begun. With g_timeoutCount at 1 the first success raises
    // this to 1, and the next call is refused because 1 >= 1.
    ++used;
    if (byTeam) G_PublishTimeoutsLeft();
}

// Serves both timein and unpause. It doesn't resume play at once but moves the end of the pause to
// five seconds from now.
void G_TimeInCommand(const GameEntity* issuer) {
    const int64_t end = int64_t{level.levelTime} + kTimeInMsec;
    // A pause that ends sooner anyway is left alone, so a time-in can't lengthen it. At level time
    // 60000 the new end is 65000: an end of 63000 stays, 90000 is brought forward to 65000, and an
    // endless 0 becomes 65000.
    if (!G_InTimeout() || !FitsInt(end) || (level.timeoutEnd != 0 && level.timeoutEnd <= end)) return;
    if (issuer && !MayEndTimeout(*issuer)) return G_ReplyTo(issuer, "You did not call the current timeout\n");
    SetTimeoutEnd(static_cast<int>(end));
    G_SendCommand(kAllClients, "pcp \"%s has called timein\n\"", G_IssuerName(issuer));
}

void G_PauseCommand(const GameEntity* issuer) {
    if (!G_InTimeout()) {
        // No timeout is charged for this, since the counters are handled in G_TimeoutCommand
        // alone.
        G_StartTimeout(issuer, kEndlessTimeout);
    } else if (issuer && level.timeoutFromConsole && level.timeoutCaller != issuer->Number()) {
        level.timeoutCaller = issuer->Number();
        G_ReplyTo(issuer, "You have taken ownership of the current timeout\n");
    }
}

void G_AllReadyCommand(const GameEntity* issuer) {
    if (G_InIntermission()) return G_ReplyTo(issuer, "%s", kNotInIntermission);
    if (!G_InWarmup()) return G_ReplyTo(issuer, "This command can not be used while a match is in progress\n");
    if (G_GameType() == kGameDuel && level.nonSpectatorCount != 2) {
        return G_ReplyTo(issuer, "Allready may not be used until two players are in the match.\n");
    }
    // Merely marks the clients as ready. The start of the match itself is not triggered here.
    for (GameClient& client : G_ConnectedClients()) client.exitReady = true;
}

void G_AbortCommand(const GameEntity* issuer) {
    if (!MatchIsLive(issuer)) return;
    // Checked apart from MatchIsLive, which lets a paused match pass because G_StartTimeout needs
    // that to extend a pause.
    if (G_InTimeout())
        return G_ReplyTo(issuer, "Match is currently paused. You must unpause before aborting the match.\n");
    G_SendCommand(kAllClients, "pcp \"%s has aborted the match\n\"", G_IssuerName(issuer));
    G_SetWarmupTime(kWarmupWaiting);
    // The restart is appended to the engine's command text instead of being run here, so this
    // function finishes first.
    G_SysAppendCommandText("map_restart 3\n");
}

void G_LockTeams(const GameEntity* issuer, bool locked) {
    // Without an argument both teams are meant. A bad team name changes nothing, as G_TeamArgument
    // has already replied.
    if (G_SysCmdArgTotal() < 2) {
        SetTeamLock(kTeamRed, locked);
        SetTeamLock(kTeamBlue, locked);
    } else if (const std::optional<Team> team = G_TeamArgument(issuer, 1)) {
        SetTeamLock(*team, locked);
    }
}

void G_PutCommand(const GameEntity* issuer) {
    const GameClient* target = G_TargetPlayerArgument(issuer);
    // The team is read only when the player was good, so the issuer gets one complaint at most.
    const std::optional<Team> team = target ? G_TeamArgument(issuer, 2) : std::nullopt;
    if (!team) return;
    // A duel has two places. While the server still waits for players a third may be moved in with
    // a warning; after that the move is refused.
    if (G_GameType() == kGameDuel && *team == kTeamFree && level.nonSpectatorCount >= 2) {
        if (!G_WaitingForPlayers()) return G_ReplyTo(issuer, "A maximum of two players are allowed in the match.\n");
        G_ReplyTo(issuer, "The match cannot begin until only two players are in the match.\n");
    }
    if (target->currentTeam == *team)
        return G_ReplyTo(issuer, "%s is already on the %s team\n", target->playerName, G_TeamLabel(*team));
    G_SendPrint(target->Number(), "%s has moved you to the %s team\n", G_IssuerName(issuer), G_TeamLabel(*team));
    // The team is passed as text, as a player would type it: kTeamRed becomes "r".
    G_ForceTeam(target->Entity(), kTeamLetters[*team]);
    G_CalculateRanks();
}

void G_AddScoreCommand(const GameEntity* issuer) {
    const GameClient* target = G_TargetPlayerArgument(issuer);
    // A missing or unreadable number becomes 0, which the next test drops together with a real 0,
    // without a reply.
    const int amount = G_IntegerArgument(2).value_or(0);
    if (!target || amount == 0 || !FitsInt(int64_t{target->Score()} + amount)) return;
    // In team deathmatch the team's total is tested as well as the player's, before either can
    // change.
    if (G_GameType() == kGameTeamDeathmatch && !FitsInt(int64_t{level.teamScores[target->currentTeam]} + amount))
        return;
    G_AddScore(target->Entity(), target->Entity().currentOrigin, amount);
    AnnounceAdjustment("pcp \"Player score adjusted.\n\"", target->playerName, amount);
}

void G_AddTeamScoreCommand(const GameEntity* issuer) {
    // Read before the amount is judged, so a bad team is reported even when the number is bad too.
    const std::optional<Team> team = G_TeamArgument(issuer, 1);
    const int amount = G_IntegerArgument(2).value_or(0);
    if (!team || amount == 0 || !FitsInt(int64_t{level.teamScores[*team]} + amount)) return;
    G_AddToTeamScore(*team, amount);
    AnnounceAdjustment("pcp \"Team score adjusted.\n\"", G_TeamName(*team), amount);
}

void G_SetMatchTimeCommand(const GameEntity*) {
    // The fallback is -1 because 0 is a valid time that puts the clock back to the beginning.
    const int seconds = G_IntegerArgument(1).value_or(-1);
    if (seconds < 0 || !FitsInt(G_SecondsToMsec(seconds))) return;
    // The clock is set by moving the start of the level. At level time 100000 a request for 90
    // seconds gives a start of 10000 and the text 1:30. A request longer than the level has run
    // gives a negative start.
    level.startTime = level.levelTime - seconds * kMsecPerSecond;
    G_StoreConfigInt(kConfigLevelStartTime, level.startTime);
    G_SendCommand(kAllClients, "pcp \"Match time has been set to %i:%02i.\n\"", seconds / kSecondsPerMinute,
                  seconds % kSecondsPerMinute);
}
