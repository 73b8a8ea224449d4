/*
 * Handles a player's ready mark and forfeit. While the server waits for players, readying up flips
 * exitReady and announces the result; in the intermission it can only set the mark. The two checks
 * report differently: MayToggleReady prints its own reason, while ForfeitRefusal returns the text
 * for its caller to print. ClientUserinfoChanged follows each change of exitReady made here.
 */
#include "game/server/commands/match_commands.h"

#include <utility>

#include "base/text/format.h"
#include "game/server/clients/connection.h"
#include "game/server/clients/player_spawn.h"
#include "game/server/level/level.h"
#include "game/server/match/exit_rules.h"
#include "game/server/match/match_clock.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

constexpr int kTrainerAmmo = 100;

struct CvarValue {
    const char* name;
    const char* text;
};

// Setting g_skipTrainingEnable to 0 keeps a later ready-up from skipping again, because
// G_ReadyUpCommand tests it together with g_training.
constexpr CvarValue kAfterTraining[] = {{"g_training", "1"},   {"bot_training", "0"}, {"bot_dynamicSkill", "1"},
                                        {"bot_followMe", "0"}, {"bot_gauntlet", "0"}, {"g_skipTrainingEnable", "0"}};

int Headcount(Team team) { return G_TeamHeadcount(kIgnoreNobody, team); }

void SkipTraining(const GameEntity& pupil) {
    for (const auto& [name, text] : kAfterTraining) G_SysCvarAssign(name, text);
    for (GameClient& client : G_ConnectedClients()) {
        // The spawn also takes away the protections of the lessons.
        G_SpawnClient(client.Entity());
        // Bots alone get the machine gun and exactly 100 rounds on top; other players keep what
        // the spawn gave them.
        if (!client.IsBot()) continue;
        client.ps.stats[kStatWeapons] |= WeaponBit(kWeaponMachineGun);
        client.ps.ammo[kWeaponMachineGun] = kTrainerAmmo;
    }
    G_SysCommandToClient(pupil.Number(), "clearChat");
    G_SysCommandToClient(pupil.Number(), "clearSounds");
}

// With infection, either enough on blue or enough players overall will do. A game without teams
// needs two, whatever g_teamSizeMin says. Otherwise each side needs the minimum: with 4, red 4
// against blue 3 is not enough.
bool EnoughArePresent() {
    const int fewest = g_teamSizeMin.integer;
    if (g_rrInfected.integer) return Headcount(kTeamBlue) >= fewest || level.playingCount >= fewest;
    if (!IsTeamGame(G_GameType())) return level.playingCount >= 2;
    return Headcount(kTeamRed) >= fewest && Headcount(kTeamBlue) >= fewest;
}

/// Tells the player why not.
bool MayToggleReady(GameClient& client) {
    if (g_teamForcePresent.integer && !EnoughArePresent()) {
        // A player who was ready loses the mark without a message, and one who was not is told the
        // reason. The command can thus still withdraw readiness after others have left.
        if (std::exchange(client.exitReady, false)) {
            ClientUserinfoChanged(client.Number());
        } else {
            G_SendPrint(client.Number(), IsTeamGame(G_GameType())
                                             ? "Players cannot ready up until both teams are present.\n"
                                             : "Cannot ready up until more players are present.\n");
        }
        // False after a withdrawal too, or the caller would flip the player straight back to
        // ready.
        return false;
    }
    // With infection everybody starts on one side.
    const bool infection = G_GameType() == kGameRedRover && g_rrInfected.integer;
    const int red = Headcount(kTeamRed);
    const int blue = Headcount(kTeamBlue);
    // A difference of one is allowed: 4 against 5 passes, 4 against 6 does not.
    if (g_teamForceBalance.integer && !infection && (red > blue + 1 || blue > red + 1)) {
        G_SendPrint(client.Number(), "Players cannot ready up until both teams are fully present.\n");
        return false;
    }
    return true;
}

/// Null when the player may forfeit.
const char* ForfeitRefusal(const GameClient& client) {
    // The first reason that applies is the one the player reads, so the general conditions come
    // before the score and the headcount.
    const GameType type = G_GameType();
    if (G_InTimeout()) return "Forfeit is not available during a pause or timeout.";
    if (G_IsRoundBasedType(type) && (G_CountingDown() || G_RoundStarted())) {
        return "Forfeit is not available during a round countdown.";
    }
    if (type != kGameDuel && !G_IsTeamGameType(type))
        return B_FormatTemp("Forfeit is not available in %s.", GameTypeLongName(type));
    if (!g_allowForfeit.integer) return "Forfeits are not enabled on this server.";
    if (G_InWarmup()) return "Forfeit is not available in warmup.";
    if (type == kGameDuel) {
        // Rank 0 is the lead. With the tie bit masked off, a player tied for first also yields 0
        // and is refused.
        return client.ps.persistant[kPersistRank] & ~kRankTied ? nullptr
                                                               : "Forfeit is only available to the losing player.";
    }
    // A tie is not losing: 5 against 5 is refused, while 4 against 5 goes on to the headcount.
    if (level.teamScores[client.currentTeam] >= level.teamScores[OpposingTeam(client.currentTeam)]) {
        return "Forfeit is only available to members of the losing team.";
    }
    return Headcount(client.currentTeam) == 1
               ? nullptr
               : "Forfeit is only available to the last remaining player on the losing team.";
}

}  // namespace

void G_ReadyUpCommand(GameEntity& player) {
    GameClient& client = *player.client;
    const bool waiting = G_WaitingForPlayers();
    if (!waiting && !G_InIntermission()) return;
    if (g_training.integer && g_skipTrainingEnable.integer) SkipTraining(player);
    const bool followsSomeone = client.ps.pm_flags & kMoveFollowing;
    if (client.IsWatching() || followsSomeone || (waiting && !MayToggleReady(client))) return;

    // Repeating the command in the intermission does not take the mark back; while waiting, each
    // accepted use flips it.
    client.exitReady = G_InIntermission() || !client.exitReady;
    ClientUserinfoChanged(client.Number());
    if (waiting)
        G_SendCenterPrint(kAllClients, "%s ^7is ^7%s\n", client.playerName, client.exitReady ? "Ready" : "Not Ready");
}

void G_ForfeitCommand(GameEntity& player) {
    GameClient& client = *player.client;
    if (client.IsWatching()) return;
    if (const char* refusal = ForfeitRefusal(client)) return G_SendPrint(client.Number(), "%s\n", refusal);
    // In a duel the forfeit is written into the player's score before G_AbortMatch runs; in a team
    // game no score is changed here.
    if (G_GameType() == kGameDuel) client.ps.persistant[kPersistScore] = kScoreForfeited;
    G_AbortMatch();
}
