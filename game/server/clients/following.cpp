/*
 * Decides whom a spectator or waiting team player watches, and makes that view its own. The
 * commands and FollowCycle only record a choice in specMode and specTarget. G_UpdateFollowerView
 * then copies the chosen player's state over the follower's, frame after frame. A specTarget of
 * zero or more is a client slot, while negative values follow a rank, whoever holds it.
 * G_StopFollowing undoes the borrowed state, and G_FollowerLost picks between that and another
 * target.
 */
#include "game/server/clients/following.h"

#include <algorithm>
#include <utility>

#include "base/text/text.h"
#include "game/server/clients/team_change.h"
#include "game/server/commands/arguments.h"
#include "game/server/commands/scoreboard.h"
#include "game/server/level/level.h"
#include "game/server/modes/race.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"

namespace {

// A client that is itself following is refused, since its player state is only a copy of somebody
// else's. Spectators may follow either team, but a team player without a part in the round sees
// only its own side.
bool MayFollow(const GameClient& follower, const GameClient& target) {
    if (!target.IsConnected() || target.IsWatching() || (target.ps.pm_flags & kMoveFollowing)) return false;
    return follower.IsSpectator() || !IsTeamGame(G_GameType()) || follower.currentTeam == target.currentTeam;
}

/// The first player after a slot, going round once, that the follower may follow and that passes the test.
template <typename Test>
const GameClient* NextToFollow(const GameClient& follower, int slot, int direction, Test test) {
    for (int step = 0; step < level.maxClients; ++step) {
        // Adding maxClients keeps the sum from going negative: from slot 0 in direction -1 with 16
        // clients, (0 - 1 + 16) % 16 gives 15. The last step comes back to the starting slot, so a
        // sole candidate is found again.
        slot = (slot + direction + level.maxClients) % level.maxClients;
        if (MayFollow(follower, gameClients[slot]) && test(gameClients[slot])) return &gameClients[slot];
    }
    return nullptr;
}

/// Null when nobody holds the rank that is followed.
const GameClient* FollowedClient(const GameClient& follower) {
    if (follower.specTarget >= 0) return &gameClients[follower.specTarget];
    // Any negative value other than kFollowFirstPlayer means second place. With one player in the
    // game, place 1 is not below playingCount and the result is null.
    const int place = follower.specTarget == kFollowFirstPlayer ? 0 : 1;
    return place < level.playingCount ? &gameClients[level.rankedClients[place]] : nullptr;
}

void CopyView(GameClient& follower, const GameClient& target) {
    playerState& ps = follower.ps;
    // The whole state is replaced first and the few fields that must remain the follower's are put
    // back from the saved copy.
    const playerState own = std::exchange(ps, target.ps);
    // This marks the state as borrowed. MayFollow and G_StopFollowing both rely on it.
    ps.pm_flags |= kMoveFollowing;
    ps.pm_type = kPlayerSpectator;
    ps.ping = own.ping;
    if (follower.IsSpectator()) {
        ps.eFlags |= kEntitySpectator;
    } else {
        // A team player keeps its own counters, its team among them. Only the hit count is the
        // followed player's.
        std::ranges::copy(own.persistant, ps.persistant);
        ps.persistant[kPersistHits] = target.ps.persistant[kPersistHits];
    }
}

// Followers are not counted as living, because CopyView gives them the spectator movement type.
bool HasLivingPlayer(Team team) {
    return std::ranges::any_of(G_ClientSlots(), [team](const GameClient& client) {
        return client.IsConnected() && client.currentTeam == team && client.ps.pm_type == kPlayerNormal;
    });
}

/// False when the client was dropped on the way.
bool StopPlaying(GameEntity& player) {
    // The charge comes before the team change, while the client still has the team it played in.
    G_ChargeDuelDesertion(*player.client);
    if (!player.client->IsWatching()) G_SetTeamCommand(player, "spectator");
    return player.client->IsConnected();
}

void FollowNamedPlayer(GameEntity& player) {
    GameClient& client = *player.client;
    const int number = G_ClientFromString(player, G_SysCmdArgAt(1));
    if (number < 0) return;
    // A client that switches to powerups by itself stays with a flag carrier.
    const GameClient* followed = client.IsFollowing() ? FollowedClient(client) : nullptr;
    if (followed && followed->CarriesFlag() && B_SameText(G_SysCmdArgAt(2), "pw")) return;

    const GameClient& target = gameClients[number];
    // Tested before StopPlaying, so that naming oneself or a watcher does not cost a player its
    // place in the game.
    if (&target == &client || target.IsWatching()) return;
    // MayFollow has to come second: StopPlaying may turn the player into a spectator, which
    // changes whom it may follow.
    if (StopPlaying(player) && MayFollow(client, target)) {
        client.specMode = kSpectateFollow;
        client.specTarget = number;
    }
}

bool HoldsTimedPowerup(const GameClient& client) {
    for (int powerup = kPowerupQuad; powerup <= kPowerupInvulnerability; ++powerup) {
        if (client.HasPowerup(powerup)) return true;
    }
    return false;
}

// An unknown word matches nobody, and G_SpecCommand then changes nothing.
bool MatchesSpecWord(const GameClient& client, std::string_view word) {
    if (word == "fc") return client.CarriesFlag();
    if (word == "red" || word == "r") return client.currentTeam == kTeamRed;
    if (word == "blue" || word == "b") return client.currentTeam == kTeamBlue;
    return word == "pu" && HoldsTimedPowerup(client);
}

}  // namespace

void FollowCycle(GameEntity& spectator, int direction) {
    if (direction != 1 && direction != -1) G_RaiseError("FollowCycle: bad dir %i", direction);
    const GameClient& client = *spectator.client;
    int start = client.specTarget;
    // Someone who follows a rank has a negative specTarget and lands here too. The search then
    // goes on from slot 0.
    if (!G_IsClientSlot(start)) {
        G_ConsolePrintf("FollowCycle: bad input clientnum value: %d, maxclients: %d\n", start, level.maxClients);
        start = 0;
    }
    const GameClient* next = NextToFollow(client, start, direction, [](const GameClient&) { return true; });
    if (!next) return;
    G_StartFollowing(spectator, next->Number());
    if (G_GameType() == kGameRace) G_RaceSendInfo(spectator, next->Entity());
}

void G_StartFollowing(GameEntity& spectator, int target) {
    GameClient& client = *spectator.client;
    client.specTarget = target;
    // Must be tested before specMode is set, so that the scoreboard goes out on entering follow
    // mode and not on each change of target.
    if (client.specMode != kSpectateFollow) G_SendScoreboard(spectator);
    client.specMode = kSpectateFollow;
}

void G_UpdateFollowerView(GameEntity& spectator) {
    GameClient& client = *spectator.client;
    if (client.specMode != kSpectateFollow || G_InIntermission()) return;
    const GameClient* target = FollowedClient(client);
    if (target && target->IsConnected() && !target->IsWatching()) {
        CopyView(client, *target);
    } else if (client.specTarget >= 0) {
        G_FollowerLost(spectator);
    }
}

void G_StopFollowing(GameEntity& spectator) {
    GameClient& client = *spectator.client;
    playerState& ps = client.ps;
    // These were the followed player's.
    if (ps.pm_flags & kMoveFollowing) std::ranges::fill(ps.powerups, 0);
    ps.pm_flags &= ~kMoveFollowing;
    // CopyView had put the followed player's values into these fields.
    ps.persistant[kPersistTeam] = client.currentTeam;
    ps.pm_type = kPlayerSpectator;
    ps.clientNum = client.Number();
    client.specMode = kSpectateFree;
    if (spectator.linked) G_SysWorldUnlink(spectator);
}

void G_FollowerLost(GameEntity& spectator) {
    // A team player could scout for its living team-mates with a free camera while both sides
    // still fight, so it is moved to another target unless g_teamSpecFreeCam allows the camera.
    const bool couldSpy = !spectator.client->IsSpectator() && HasLivingPlayer(kTeamRed) && HasLivingPlayer(kTeamBlue);
    if (couldSpy && !g_teamSpecFreeCam.integer) {
        FollowCycle(spectator, 1);
    } else {
        G_StopFollowing(spectator);
    }
}

void G_FollowCommand(GameEntity& player) {
    if (G_SysCmdArgTotal() > 1) {
        FollowNamedPlayer(player);
    } else if (player.client->IsFollowing()) {
        G_FollowerLost(player);
    }
}

void G_FollowNextCommand(GameEntity& player) {
    if (StopPlaying(player)) FollowCycle(player, 1);
}

void G_FollowPreviousCommand(GameEntity& player) {
    if (StopPlaying(player)) FollowCycle(player, -1);
}

void G_SpecCommand(GameEntity& player) {
    if (G_SysCmdArgTotal() != 2) return G_ConsolePrintf("SPEC command error: Not enough arguments...\n");
    GameClient& client = *player.client;
    const EngineText word = G_SysCmdArgAt(1);
    // The negative rank values become slot 0, as the search needs a real slot to start from.
    const GameClient* match = NextToFollow(client, std::max(client.specTarget, 0), 1, [&](const GameClient& candidate) {
        return MatchesSpecWord(candidate, word);
    });
    if (!match) return;
    client.specTarget = match->Number();
    client.specMode = kSpectateFollow;
}
