/*
 * Takes a client slot through its life: ClientConnect decides on admission and fills the record,
 * ClientBegin puts the player into the world, and ClientDisconnect undoes both. The state goes
 * from kClientFree to kClientConnecting to kClientConnected and back, and both ClientBegin and
 * most of ClientDisconnect do nothing for a free slot. ClientBegin can run many times within one
 * connection, while the session data is set up only in ClientConnect.
 */
#include "game/server/clients/connection.h"

#include <cinttypes>

#include "abi/game/configstrings.h"
#include "base/math/random.h"
#include "base/text/format.h"
#include "base/text/info.h"
#include "base/text/text.h"
#include "game/server/ai/bot_ai.h"
#include "game/server/bots/bots.h"
#include "game/server/clients/extension_handshake.h"
#include "game/server/clients/following.h"
#include "game/server/clients/lag_compensation.h"
#include "game/server/clients/player_spawn.h"
#include "game/server/clients/team_change.h"
#include "game/server/clients/userinfo.h"
#include "game/server/combat/death.h"
#include "game/server/commands/access_list.h"
#include "game/server/commands/complaints.h"
#include "game/server/commands/ip_filters.h"
#include "game/server/commands/votes.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/entities/events.h"
#include "game/server/level/level.h"
#include "game/server/level/session.h"
#include "game/server/match/ranks.h"
#include "game/server/modes/race.h"
#include "game/server/module/engine_calls.h"
#include "game/server/module/print.h"
#include "game/server/settings/cvars.h"
#include "game/server/stats/event_documents.h"
#include "game/server/stats/match_report.h"
#include "game/server/weapons/hook.h"

namespace {

constexpr char kBannedRefusal[] = "You are banned from this server.";

void ClearSlotEntity(GameEntity& player) {
    G_SysWorldUnlink(player);
    player.contents = 0;
    player.takeDamage = false;
    player.state.eType = ET_INVISIBLE;
    player.state.eFlags = player.state.modelindex = 0;
    player.state.clientNum = player.state.number = player.Number();
}

bool KnowsPassword(std::string_view userinfo) {
    // An empty password, or the word "none" in any case, leaves the server open.
    if (g_password.text[0] == '\0' || B_SameTextNoCase(g_password.text, "none")) return true;
    return B_SameSecret(Info_Find(userinfo, "password"), g_password.text);
}

/// Null when the client may come in.
const char* AdmissionRefusal(int clientNum, bool asBot) {
    const EngineText userinfo = G_SysFetchUserinfo(clientNum);
    // A bot counts as remote whatever its user info says, so the address filter applies to it too.
    // It then skips the password and the access level.
    const bool remote = asBot || !G_IsLocalUserinfo(userinfo);
    if (remote && G_IsAddressFiltered(Info_Find(userinfo, "ip"))) return kBannedRefusal;
    if (asBot) return nullptr;
    if (remote && !KnowsPassword(userinfo)) return "Invalid password";
    // Levels below kPrivilegeNone stand for a ban.
    return G_AccessLevelOfClient(clientNum) < kPrivilegeNone ? kBannedRefusal : nullptr;
}

void ResetRecord(GameClient& client, bool asBot) {
    // This wipes the whole record, session and player state included, and leaves the connection
    // state at kClientFree. The slot number in `ps` has to be written again, and the caller
    // restores the session afterwards.
    client = {};
    client.ps.clientNum = client.Number();
    if (asBot) return;
    client.accountNumber = G_SysClientAccountNumber(client.Number());
    client.privilegeLevel = G_AccessLevelOfClient(client.Number());
}

void StartSession(GameClient& client) {
    G_NewSessionData(client);
    // The new session is stored at once because ClientConnect goes on to restore the session for
    // new and returning clients alike.
    G_SaveClientSession(client);
    G_ResetMatchStats(client);
}

void AnnounceArrival(const GameClient& client) {
    G_SendCommand(client.Number(), "priv %i", client.privilegeLevel);
    // Early in a level the arrival is not printed, which spares the players a burst of messages
    // while everyone connects.
    if (level.levelTime > kQuietStartMsec) G_SendPrint(kAllClients, "%s^7 connected\n", client.playerName);
    if (IsTeamGame(G_GameType()) && !client.IsSpectator()) G_AnnounceTeamJoin(client, kTeamSpectator);
    G_StatsPlayerConnect(client.Entity());
}

void PrepareForWorld(GameClient& client) {
    client.connectionState = kClientConnected;
    client.beganAt = level.levelTime;
    client.teamPhase = kTeamPhaseBegin;
    // The value -1 means nobody here, as 0 is a valid client number.
    client.complaintTarget = client.complaintDeadline = -1;
    client.lastKilledClient = client.killedBy = -1;
    client.idleTime = 0;
    // The teleport toggle has to go on from where the clients last saw it.
    client.ps = {.eFlags = client.ps.eFlags};
    // The wipe above set the number to 0, which is the slot of another client unless this is the
    // first one.
    client.ps.clientNum = client.Number();
    client.ps.pm_type = client.IsSpectator() ? kPlayerSpectator : kPlayerNormal;
}

void SpawnFirstTime(GameEntity& player) {
    const GameType type = G_GameType();
    if (type == kGameRace) G_RaceInit(player);
    if (type == kGameRedRover) {
        G_SpawnWithHold(player);
    } else if (G_IsRoundBasedType(type)) {
        G_SpawnForRound(player);
    } else {
        G_SpawnClient(player);
    }
}

void QueueBotForDuel(GameClient& bot) {
    bot.spectatorOnly = false;
    // ClientBegin runs again after a change of team, so a time that is already set is kept and the
    // bot does not lose its place.
    if (bot.queueJoinTime == 0) bot.queueJoinTime = G_SysWallClock();
    ClientUserinfoChanged(bot.Number());
}

void ReleaseFollowers(int clientNum) {
    for (GameClient& other : G_ConnectedClients()) {
        if (other.IsFollowing() && other.specTarget == clientNum) G_FollowerLost(other.Entity());
    }
}

void Vanish(GameEntity& player) {
    G_SpawnEventEntity(player.client->ps.origin, EV_PLAYER_TELEPORT_OUT).state.clientNum = player.Number();
    G_TossPlayerItems(player);
    if (G_GameType() == kGameHarvester) G_TossSkulls(player);
}

/// The loser of a Duel cannot deny the winner its win by leaving.
void CreditAbandonedDuel(int clientNum) {
    if (G_GameType() != kGameDuel || G_InIntermission() || G_InWarmup()) return;
    // Only the player in second place gives away a win. If the ranking is slots 3 and 5, slot 5
    // leaving adds a win to slot 3, while slot 3 leaving adds none. The ranking must still include
    // the leaver, so this runs before G_CalculateRanks.
    if (level.playingCount < 2 || level.rankedClients[1] != clientNum) return;
    GameClient& winner = gameClients[level.rankedClients[0]];
    winner.wins = B_WrappingAdd(winner.wins, 1);
    ClientUserinfoChanged(winner.Number());
}

// Everything that reads the client's team, name or state has to be done by now, because this frees
// the record and empties the player's configstring and stored session.
void FreeSlot(GameClient& client) {
    GameEntity& player = client.Entity();
    G_SysWorldUnlink(player);
    player.state.modelindex = 0;
    player.inUse = false;
    player.classname = "disconnected";
    client.connectionState = kClientFree;
    client.ps.persistant[kPersistTeam] = client.currentTeam = kTeamFree;
    G_SysStoreConfigstring(kConfigPlayers + client.Number(), "");
    G_ClearClientSession(client);
}

}  // namespace

// The order matters: the refusal is settled before the record is wiped, the wipe comes before the
// session is restored, and the bot's brain is attached after that. The entity is not marked in use
// until all of these have succeeded.
const char* ClientConnect(int clientNum, bool freshConnection, bool asBot) {
    if (!G_IsClientSlot(clientNum)) return "Bad connection slot.";
    GameClient& client = gameClients[clientNum];
    GameEntity& player = client.Entity();
    player.client = &client;
    if (freshConnection) {
        // The slot may still hold a client that never left. It goes through the full disconnect
        // while its record is intact, so that its statistics, followers and hook are dealt with.
        if (client.connectionState != kClientFree) ClientDisconnect(clientNum);
        ClearSlotEntity(player);
    }
    player.serverFlags &= ~kSendIsBot;
    player.inUse = false;

    if (const char* refusal = AdmissionRefusal(clientNum, asBot)) return refusal;
    ResetRecord(client, asBot);
    // At this point the state is still kClientFree, so a failure can simply return. The second
    // call below sees the restored session and the bot flag.
    if (!ClientUserinfoChanged(clientNum)) return kMalformedUserinfo;
    if (freshConnection || level.newSession) StartSession(client);
    G_RestoreSessionData(client);

    if (asBot) {
        // The second argument is true when the bot is carried over from the previous map.
        if (!G_AttachBotBrain(clientNum, !freshConnection)) return "BotConnectfailed";
        player.serverFlags |= kSendIsBot;
        // This overrides the restored target. G_NextDuelChallenger passes over negative targets,
        // and the bot's own number never is one.
        client.specTarget = clientNum;
    }

    player.inUse = true;
    G_LogLine("ClientConnect: %i\n", clientNum);
    // ClientDisconnect returns early for a free slot, so the state must change before the failure
    // path below can clean up.
    client.connectionState = kClientConnecting;
    if (!ClientUserinfoChanged(clientNum)) {
        // An engine cannot drop a client that it has not admitted yet.
        ClientDisconnect(clientNum);
        return kDeformedUserinfo;
    }
    if (freshConnection && !g_training.integer) AnnounceArrival(client);
    G_CalculateRanks();
    return nullptr;
}

void ClientBegin(int clientNum) {
    GameClient& client = gameClients[clientNum];
    if (client.connectionState == kClientFree) return;
    GameEntity& player = client.Entity();
    // After a change of team the entity may still be linked from its former life, and it has to
    // leave the world before it is initialised anew.
    if (player.linked) G_SysWorldUnlink(player);
    G_InitEntity(player);
    player.touchAction = nullptr;
    player.painAction = nullptr;
    player.client = &client;

    PrepareForWorld(client);
    SpawnFirstTime(player);
    if (G_GameType() == kGameDuel && client.IsBot()) QueueBotForDuel(client);
    G_LogLine("ClientBegin: %i\n", clientNum);
    G_ReopenExtensionHandshake(client);
    G_CalculateRanks();
}

// The bot's pending begin and the lag history are dropped even for a free slot. For others,
// statistics, followers, items and the Duel win are settled first, since they need the team, the
// player state and the ranking that FreeSlot and G_CalculateRanks then change.
void ClientDisconnect(int clientNum) {
    GameClient& client = gameClients[clientNum];
    GameEntity& player = client.Entity();
    G_DropBotBeginEntry(clientNum);
    G_LagHistoryForget(player);
    if (client.connectionState == kClientFree) return;

    G_StatsPlayerStats(client, false, true);
    G_ScheduleTeamInfo();
    ReleaseFollowers(clientNum);
    G_ComplaintCancel(clientNum);
    // What a watcher seems to carry belongs to the player that it follows.
    if (client.IsConnected() && !client.IsWatching()) Vanish(player);
    if (client.hookEntity) G_HookFree(*client.hookEntity);
    G_ResetVoteState(client);
    G_LogLine("ClientDisconnect: %i\n", clientNum);
    G_StatsPlayerDisconnect(player);
    CreditAbandonedDuel(clientNum);

    FreeSlot(client);
    G_CalculateRanks();
    if (player.IsBot()) BotAIReleaseClient(clientNum, false);
}

void G_ResetMatchStats(GameClient& client) {
    client.Clear<MatchStatistics>();
    client.statsTag = B_WrappingAdd(level.levelTime, BG_Rand15());
    client.statsJoinTime = client.weaponTimeMark = level.levelTime;
    // The offset is the time into the match: joining at level time 65000 in a match that started
    // at 5000 gives 60000.
    client.statsJoinOffset = B_WrappingSub(level.levelTime, level.startTime);
}

const char* G_AccountNumberText(uint64_t account) {
    // The literal is the largest 64-bit value, so the buffer holds its 20 digits and the
    // terminator. All calls share it.
    static char text[sizeof "18446744073709551615"];
    B_Format(text, "%" PRIu64, account);
    return text;
}
