/*
 * Runs a client from inside the process through the steps of a network client, with calls in place
 * of packets. SV_OpenDrivenClient fills in a slot, SV_AdmitDrivenClient makes it connected, and
 * the usercmds delivered after that prime and activate it. What reading a packet would do along
 * the way, such as refreshing lastPacketTime, is done here directly. Apart from the queries about
 * a slot, the functions that take a number need one that exists.
 */
#include "engine/server/client_slots.h"

#include <algorithm>

#include "base/text/info.h"
#include "base/text/text.h"
#include "engine/server/clients/client_commands.h"
#include "engine/server/clients/lifecycle.h"
#include "engine/server/clients/userinfo.h"
#include "engine/server/game/game_module.h"
#include "engine/server/state.h"

namespace {

constexpr int kNoSlot = -1;

bool HasNoAddress(const ServerClient& client) { return client.channel.remoteAddress.type == kAddressNone; }

/// Its record; the caller has checked that the slot exists.
ServerClient& SlotRecord(int slot) { return *SV_FindClient(slot); }

}  // namespace

size_t SV_ClientSlotCount() { return server.clients.size(); }

ServerClientState SV_ClientSlotState(int slot) {
    const ServerClient* client = SV_FindClient(slot);
    return client ? client->state : kSlotFree;
}

bool SV_IsDrivenClient(int slot) {
    const ServerClient* client = SV_FindClient(slot);
    return client && HasNoAddress(*client);
}

int SV_OpenDrivenClient(std::string_view userinfo) {
    const auto freeSlot = std::ranges::find(server.clients, kSlotFree, &ServerClient::state);
    if (freeSlot == server.clients.end()) return kNoSlot;
    ServerClient& client = *freeSlot;
    const int slot = SV_ClientNumber(client);
    SV_ClearClient(client);
    // The channel is never sent on; its port only has to differ between slots.
    Netchan_Setup(kServerSide, client.channel, net_address_t{}, /*qport=*/slot + 1, /*challenge=*/0, kFlavourRetail);
    B_strncpyz(client.userinfo, userinfo);
    return slot;
}

const char* SV_AdmitDrivenClient(int slot) {
    ServerClient& client = SlotRecord(slot);
    SV_AssignAnonymousPlatformId(client);
    SV_ApplyClientUserinfo(client, /*updateIdentity=*/true, /*runFilter=*/false);
    // A refusal returns before the client is marked connected, and leaves it to the caller to give
    // the slot back with SV_FreeClientSlot.
    if (const char* refusal = SV_OfferClientToGame(client, /*firstTime=*/true)) return refusal;
    SV_MarkClientConnected(client);
    // For a network client ExecuteMessage clears this on the first message, but a driven one sends
    // no packets.
    client.awaitingFirstMessage = false;
    return nullptr;
}

void SV_FreeClientSlot(int slot) { SV_ClearClient(SlotRecord(slot)); }

void SV_DeliverDrivenUsercmd(int slot, const usercmd& command) {
    ServerClient& client = SlotRecord(slot);
    client.lastPacketTime = server.realTime;
    if (client.state == kSlotConnected) {
        SV_PrimeClient(client);
        client.pure = true;
    }
    // Not an else: the command that primed a connected client also activates it, within the same
    // call.
    if (client.state == kSlotPrimed) {
        SV_ActivateClient(client, &command);
    } else {
        SV_ApplyUsercmd(client, command);
    }
}

void SV_AcknowledgeServerCommands(int slot) { SlotRecord(slot).commands.AcknowledgeAll(); }

bool SV_SetDrivenUserinfoKey(int slot, std::string_view key, std::string_view value) {
    ServerClient& client = SlotRecord(slot);
    if (!Info_SetValueForKey(client.userinfo, key, value)) return false;
    SV_ApplyClientUserinfo(client, /*updateIdentity=*/true, /*runFilter=*/true);
    // Below kSlotConnected the client is not one that the game has accepted and still plays with,
    // so the game is not told.
    if (client.state >= kSlotConnected) SV_CallGame(kGameClientUserinfoChanged, slot);
    return true;
}

void SV_ExecuteDrivenCommand(int slot, const char* text) { SV_DispatchClientCommand(SlotRecord(slot), text); }
