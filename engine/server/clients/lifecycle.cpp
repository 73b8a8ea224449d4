/*
 * Moves a client's slot through its states and does the work that belongs to each step. A slot is
 * marked connected, primed for a game state, then activated, and a drop from any of these makes it
 * a zombie, which SV_CheckTimeouts later frees. The game module is told of connection, entry,
 * moves and departure by slot number, so the record is brought up to date before those calls.
 * Commands for the client go through its reliable queue, which priming and disconnecting both
 * trim.
 */
#include "engine/server/clients/lifecycle.h"

#include <memory>

#include "base/text/text.h"
#include "base/time_units.h"
#include "engine/common/clock.h"
#include "engine/common/print.h"
#include "engine/server/clients/downloads.h"
#include "engine/server/clients/server_commands.h"
#include "engine/server/cvars.h"
#include "engine/server/game/game_module.h"
#include "engine/server/level/configstrings.h"
#include "engine/server/online/accounts.h"
#include "engine/server/snapshots/delivery.h"
#include "engine/server/snapshots/demos.h"
#include "engine/server/state.h"
#include "engine/services/lockstep/lockstep.h"

namespace {

// Indexed by ServerClientState, so the order must match that enum. Tests such as `state <
// kSlotConnected` also count on free and zombie coming before the rest.
constexpr const char* kStateNames[] = {"free", "zombie", "connected", "primed", "active"};

constexpr int kZombieMsec = 2000;
/// A client answers its acceptance at once, so a slot is not kept long for one that does not.
constexpr int kFirstMessageMsec = 10000;
/// A server that was itself held up reads its waiting packets before it blames anyone.
constexpr int kSilentFramesBeforeDrop = 5;
/// Makes a first snapshot due at once.
constexpr int kLongAgoMsec = 9999;
constexpr size_t kMaxReasonChars = 256;

/// The top byte of a Steam identifier is never this.
constexpr uint64_t kAnonymousMark = uint64_t{0xFF} << 56;

// The log compares the stored state with the new one, so it must run before the store; afterwards
// the two would be equal and nothing would be printed.
void SetState(ServerClient& client, ServerClientState state) {
    SV_LogClientStateChange(client, state);
    client.state = state;
}

// Picks commands that a fresh game state makes stale. "cs 5 x" and anything that starts with "bcs"
// match by prefix, while "map_restart" must be the whole command.
bool IsSupersededByGamestate(std::string_view command) {
    return command.starts_with("cs ") || command.starts_with("bcs") || command == "map_restart";
}

uint64_t FirstAnonymousId() {
    uint8_t random[sizeof(uint64_t)] = {};
    // In lockstep the bytes stay zero, so each run hands out the same identifiers, the first being
    // kAnonymousMark | 1.
    if (!Lockstep_IsActive()) Com_RandomBytes(random);
    return ByteReader(random).U64();
}

bool IsSilent(const ServerClient& client) {
    // The setting is in seconds: its default of 120 allows 120000 ms, while a client not yet heard
    // from gets 10000 ms.
    const int allowed = client.awaitingFirstMessage ? kFirstMessageMsec : svCvars.timeout->integer * kMsecPerSecond;
    return client.HasConnection() && !NET_AddressIsLoopback(client.channel.remoteAddress) &&
           SV_MsecSince(client.lastPacketTime) > allowed;
}

}  // namespace

void SV_ReleaseClientResources(ServerClient& client) {
    SV_CloseDownload(client);
    SV_StopServerDemo(client);
    SV_EndAccountSession(client);
}

void SV_ClearClient(ServerClient& client) {
    // The download, demo and session are reached through the record, so they must be let go before
    // it is destroyed.
    SV_ReleaseClientResources(client);
    SV_ForgetSnapshots(client);
    // In place: the record is too large for a temporary.
    std::destroy_at(&client);
    std::construct_at(&client);
}

void SV_LogClientStateChange(const ServerClient& client, ServerClientState newState) {
    if (client.state == newState) return;
    Com_DeveloperPrintf("Client %d (%s^5) goes from %s to %s\n", SV_ClientNumber(client), client.name,
                        kStateNames[client.state], kStateNames[newState]);
}

// The text belongs to the game, so copy it before calling the game again if it is still needed.
const char* SV_OfferClientToGame(ServerClient& client, bool firstTime) {
    const intptr_t refusal = SV_CallGame(kGameClientConnect, SV_ClientNumber(client), firstTime, client.IsBot());
    return static_cast<const char*>(SV_GameToHostPointer(refusal));
}

void SV_MarkClientConnected(ServerClient& client) {
    SetState(client, kSlotConnected);
    client.connectTime = client.lastPacketTime = server.realTime;
    // At a realTime of 500 this stores -9499. The subtraction wraps, so a clock near its lower
    // limit does no harm.
    client.schedule.lastSnapshotTime = B_WrappingSub(server.realTime, kLongAgoMsec);
    client.ping = kUnknownPing;
}

void SV_PrimeClient(ServerClient& client) {
    SetState(client, kSlotPrimed);
    client.entity = &SV_GameEntityByNumber(SV_ClientNumber(client));
    client.enteredLevel = false;
    client.pure = false;
    client.pendingConfigstrings.reset();
    // Only unsent commands can go. Those already sent keep their numbers, because the client may
    // have them.
    client.commands.DiscardUnsent(IsSupersededByGamestate);
    client.lastUsercmd = {.serverTime = server.gameTime - 1};
    SV_ForgetSnapshots(client);
}

void SV_ActivateClient(ServerClient& client, const usercmd* command) {
    const int number = SV_ClientNumber(client);
    SetState(client, kSlotActive);
    client.enteredLevel = true;
    client.entity = &SV_GameEntityByNumber(number);
    client.entity->state.number = number;
    client.schedule.lastSnapshotTime = B_WrappingSub(server.realTime, kLongAgoMsec);
    if (command) client.lastUsercmd = *command;
    // Queued ahead of whatever the game sends from kGameClientBegin, so the client has the current
    // strings first.
    SV_SendPendingConfigstrings(client);
    SV_CallGame(kGameClientBegin, number);
}

void SV_ApplyUsercmd(ServerClient& client, const usercmd& command) {
    client.lastUsercmd = command;
    if (client.state == kSlotActive) SV_CallGame(kGameClientThink, SV_ClientNumber(client));
}

void SV_SendDisconnect(ServerClient& client, const char* reason) {
    char quotable[kMaxReasonChars];
    B_strncpyz(quotable, reason);
    B_ReplaceChar('"', '\'', quotable);
    // Nothing still waiting matters to a client that is leaving, and emptying the unsent part lets
    // the disconnect go out next.
    client.commands.DiscardUnsent([](std::string_view) { return true; });
    // Must come before the change to zombie, because SV_AddServerCommand ignores zombies.
    SV_SendServerCommand(&client, "disconnect \"%s\"", quotable);
    client.held.pending = false;
    // Starts the kZombieMsec wait in SV_CheckTimeouts, during which the disconnect can still be
    // repeated.
    client.lastPacketTime = server.realTime;
    SetState(client, kSlotZombie);
}

void SV_DropClient(ServerClient& client, const char* reason) {
    // A second drop of the same client ends here, so the game hears of a departure once.
    if (client.state < kSlotConnected) return;
    // The reason may lie in a buffer that the game is about to use again.
    char text[kMaxReasonChars];
    B_strncpyz(text, reason);
    B_ReplaceChar('"', '\'', text);

    SV_StopServerDemo(client);
    SV_SendDisconnect(client, text);
    // The host's player prints the broadcast below on this very console.
    if (!SV_HostPlayerHearsBroadcasts()) Com_ConsolePrintf("%s^7 %s\n", client.name, text);
    // The client is a zombie by now and does not hear this; it got its reason in the disconnect.
    SV_SendServerCommand(nullptr, "print \"%s^7 %s\n\"", client.name, text);
    SV_CallGame(kGameClientDisconnect, SV_ClientNumber(client));

    SV_ReleaseClientResources(client);
    client.userinfo[0] = '\0';
    // A bot has nobody at the other end who must receive the disconnect, so its slot skips the
    // wait.
    if (client.IsBot()) SetState(client, kSlotFree);
}

void SV_AssignAnonymousPlatformId(ServerClient& client) {
    static uint64_t counter = FirstAnonymousId();
    client.identity = {.id = ++counter | kAnonymousMark};
}

void SV_CheckTimeouts() {
    for (ServerClient& client : server.clients) {
        if (client.state == kSlotZombie && SV_MsecSince(client.lastPacketTime) > kZombieMsec)
            SetState(client, kSlotFree);
        if (client.state < kSlotConnected) continue;

        // Counts silent frames in a row: the sixth drops the client, and one frame with a recent
        // packet starts again from 0.
        client.silentFrames = IsSilent(client) ? client.silentFrames + 1 : 0;
        if (client.silentFrames > kSilentFramesBeforeDrop) SV_DropClient(client, "timed out");
        // If the line above has just dropped the client, this call returns at once.
        if (client.commandsOverflowed) SV_DropClient(client, "fell too far behind the server's commands");
    }
}
