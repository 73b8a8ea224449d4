// Which team a request leads to, and whether it is allowed.

#include "base/text/text.h"
#include "game/server/clients/duel_queue.h"
#include "game/server/clients/team_change.h"
#include "game/server/level/level.h"
#include "game/server/level/seconds.h"
#include "game/server/level/session.h"
#include "game/server/match/ranks.h"
#include "game/server/modes/rounds.h"
#include "game/server/modes/teams.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

// What a request comes to before anything is changed. `heedsLock` puts off the lock test until
// G_SetTeam knows that the client would really move.
struct TeamChoice {
    Team team;
    SpectatorMode mode = kSpectateNone;
    int specTarget = 0;
    bool heedsLock = false;
};

constexpr TeamChoice kWatchFreely = {kTeamSpectator, kSpectateFree};

bool IsEither(std::string_view text, std::string_view a, std::string_view b) {
    return B_SameTextNoCase(text, a) || B_SameTextNoCase(text, b);
}

std::optional<Team> NamedSide(std::string_view text) {
    if (IsEither(text, "red", "r")) return kTeamRed;
    if (IsEither(text, "blue", "b")) return kTeamBlue;
    return std::nullopt;
}

/// Tells the client when it is.
bool IsLockedTo(const GameClient& client, Team team) {
    // The range test comes first because it guards the index into `teamLocked`.
    if (!IsRedOrBlue(team) || !level.teamLocked[team]) return false;
    G_SendPrint(client.Number(), "The %s team is locked!\n", G_TeamLabel(team));
    return true;
}

/// How many more players the team has than its opponent, leaving out the client.
int SurplusWithout(const GameClient& client, Team team) {
    // Negative when the team is the smaller one. With the client on red and 4 red against 3 blue,
    // red gives 3 - 3 = 0.
    return G_TeamHeadcount(client.Number(), team) - G_TeamHeadcount(client.Number(), OpposingTeam(team));
}

void SayTooMany(const GameClient& client, Team team) {
    G_SendCenterPrint(client.Number(), "%s team has too many players.\n", team == kTeamRed ? "Red" : "Blue");
}

/// For a client that is still loading the map.
void PreselectTeam(GameClient& client, std::string_view text, bool forced) {
    // Just records the side for later: nobody is killed, spawned or announced. A word that names
    // no side changes nothing.
    const std::optional<Team> team = NamedSide(text);
    if (!team || (!forced && IsLockedTo(client, *team))) return;
    // A surplus of 1 still passes, so a client may join the 4 in a 4 against 3, but not the 5 in a
    // 5 against 3.
    if (!forced && g_teamForceBalance.integer && SurplusWithout(client, *team) > 1) return SayTooMany(client, *team);
    client.currentTeam = *team;
    client.teamPhase = kTeamPhaseBegin;
    G_SaveClientSession(client);
    G_CalculateRanks();
}

/// Tells the client why not.
bool G_CheckTeamJoin(const GameClient& client, Team team) {
    // The client is not counted, so with a team size of 4 it gets in beside 3 others and is turned
    // away by 4.
    if (teamsize.integer > 0 && G_TeamHeadcount(client.Number(), team) >= teamsize.integer) {
        G_SendPrint(client.Number(), "^1Team is full. Team size is currently set to %d.^7\n", teamsize.integer);
        return false;
    }
    const int surplus = SurplusWithout(client, team);
    if (g_teamForceBalance.integer && surplus > 1) {
        G_SendCenterPrint(client.Number(), "%s has too many players.\n", G_TeamName(team));
        return false;
    }
    // Applies even without forced balance. In a 4 against 4, leaving out the client gives 4 - 3 =
    // 1, and the move would make it 5 against 3.
    const bool leavesEvenTeams = client.currentTeam == OpposingTeam(team) && surplus == 1;
    if (leavesEvenTeams) SayTooMany(client, team);
    return !leavesEvenTeams;
}

void G_SetSpectateOnly(GameClient& client) {
    if (G_GameType() != kGameDuel) return;
    client.spectatorOnly = true;
    // Without a place in the queue, the next change to spectator takes a new join time.
    client.queuePosition = 0;
    G_SendCenterPrint(client.Number(), "You are set to spectate only\n");
}

/// Nothing when the text is no way to watch.
std::optional<TeamChoice> ChooseView(GameClient& client, std::string_view text) {
    // Returns before G_SetSpectateOnly, so looking at the scoreboard does not mark a duellist as a
    // mere spectator.
    if (IsEither(text, "scoreboard", "score")) return TeamChoice{kTeamSpectator, kSpectateScoreboard};
    const bool follows = IsEither(text, "follow1", "follow2");
    if (!follows && !IsEither(text, "spectator", "s")) return std::nullopt;
    G_SetSpectateOnly(client);
    // With nobody playing there is no one to follow, so the view is free. "follow2" with a single
    // player falls back to the first.
    if (!follows || level.playingCount == 0) return kWatchFreely;
    const bool second = B_SameTextNoCase(text, "follow2") && level.playingCount >= 2;
    return TeamChoice{kTeamSpectator, kSpectateFollow, second ? kFollowSecondPlayer : kFollowFirstPlayer};
}

std::optional<TeamChoice> ChooseSide(const GameClient& client, std::string_view text, bool forced) {
    // Red Rover ignores the word unless forced, and skips the size, balance and lock tests.
    if (G_GameType() == kGameRedRover && !forced) {
        return TeamChoice{g_rrInfected.integer ? G_RrJoinTeam(client.Number()) : G_TeamForNewPlayer(client.Number())};
    }
    // A named side counts when forced or while waiting for players. At other times "red" may well
    // lead to blue, because the side is picked for the client.
    const std::optional<Team> named = forced || G_WaitingForPlayers() ? NamedSide(text) : std::nullopt;
    const Team team = named ? *named : G_TeamForNewPlayer(client.Number());
    if (!forced && !G_CheckTeamJoin(client, team)) return std::nullopt;
    return TeamChoice{.team = team, .heedsLock = !forced};
}

// Reached by any word that is not a way to watch, even "red", since there are no sides to choose
// from.
std::optional<TeamChoice> ChooseArena(GameClient& client) {
    if (G_GameType() == kGameFreeForAll && teamsize.integer > 0 && level.nonSpectatorCount >= teamsize.integer) {
        G_SendPrint(client.Number(), "^1Arena is full. Team size is currently set to %d.^7\n", teamsize.integer);
        return std::nullopt;
    }
    if (G_GameType() == kGameDuel) {
        client.spectatorOnly = false;
        G_SendCenterPrint(client.Number(), "You are in the queue to play\n");
    }
    return TeamChoice{kTeamFree};
}

bool HasRoomFor(const GameClient& client, Team team) {
    if (G_GameType() == kGameDuel) {
        // A duellist already playing keeps the place. Anyone else needs a free place out of two
        // and must be the next challenger.
        return team == client.currentTeam || (level.nonSpectatorCount < 2 && G_NextDuelChallenger() == &client);
    }
    // A limit of 0 or less means no limit.
    return g_maxGameClients.integer <= 0 || level.nonSpectatorCount < g_maxGameClients.integer;
}

}  // namespace

std::optional<Team> G_SetTeam(GameEntity& player, std::string_view text, bool forced) {
    GameClient& client = *player.client;
    const bool teamGame = IsTeamGame(G_GameType());
    // Gives nothing even when a side was preselected, so the "team" command starts no switch delay
    // for a loading client.
    if (client.connectionState == kClientConnecting && teamGame) {
        PreselectTeam(client, text, forced);
        return std::nullopt;
    }

    std::optional<TeamChoice> choice = ChooseView(client, text);
    if (!choice) choice = teamGame ? ChooseSide(client, text, forced) : ChooseArena(client);
    if (!choice) return std::nullopt;
    // Lack of room turns the request into free spectating rather than a refusal. This is how a
    // duellist comes to wait: `spectatorOnly` is already false, and G_ApplyTeamChange sees to the
    // join time.
    if (!forced && choice->team != kTeamSpectator && !HasRoomFor(client, choice->team)) choice = kWatchFreely;

    // Asking for the present team must not kill the player. Spectators go on, as their mode or
    // target may differ.
    if (choice->team == client.currentTeam && !client.IsSpectator()) return choice->team;
    // Tested after the return above, so a player already on a locked team gets no message about
    // the lock.
    if (choice->heedsLock && IsLockedTo(client, choice->team)) return std::nullopt;
    G_ApplyTeamChange(player, choice->team, choice->mode, choice->specTarget);
    return choice->team;
}

void G_ChargeDuelDesertion(GameClient& client) {
    if (G_GameType() == kGameDuel && !G_InWarmup() && client.currentTeam == kTeamFree) {
        client.losses = B_WrappingAdd(client.losses, 1);
    }
}

void G_TeamBroadcastCommand(GameEntity& player) {
    GameClient& client = *player.client;
    // Two arguments are the command and one team word. Any other number just prints the current
    // team.
    if (G_SysCmdArgTotal() != 2) return G_SendPrint(client.Number(), "%s\n", G_TeamName(client.currentTeam));
    if (level.levelTime < client.teamSwitchAllowedAt) {
        return G_SendPrint(client.Number(), "^1May not switch teams more than once per %i seconds.^7\n",
                           g_switchTeamDelay.integer);
    }
    // Comes before G_SetTeam, which may overwrite the `currentTeam` that this looks at.
    G_ChargeDuelDesertion(client);
    // The delay starts after a change that leaves the client playing, so someone who has just
    // become a spectator may join again at once.
    if (G_SetTeam(player, G_SysCmdArgAt(1), false) && !client.IsSpectator()) {
        client.teamSwitchAllowedAt = G_LevelTimePlus(G_SecondsToMsec(g_switchTeamDelay.integer));
    }
}
