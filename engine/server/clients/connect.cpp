/*
 * Leads a client from its first request to a connected slot, in two exchanges. The first hands out
 * a challenge and names a protocol; the second brings the challenge back with the user info.
 * SV_DirectConnect then checks the challenge, the protocol, the form of the user info and the
 * account before it looks for a new slot, and Admit asks the filter and the game last. A failed
 * check is answered by Refuse with its reason.
 */
#include "engine/server/clients/connect.h"

#include <optional>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "base/text/text.h"
#include "engine/common/common_cvars.h"
#include "engine/common/print.h"
#include "engine/server/admin/countries.h"
#include "engine/server/admin/filter.h"
#include "engine/server/clients/challenge.h"
#include "engine/server/clients/lifecycle.h"
#include "engine/server/clients/userinfo.h"
#include "engine/server/online/accounts.h"
#include "engine/server/state.h"

namespace {

/// The pairs of a connect packet that are about the connection and not about the player.
constexpr const char* kHandshakeKeys[] = {"protocol", "qport", "challenge"};

struct ConnectRequest {
    net_address_t address;
    std::string_view userinfo;
    WireFlavour flavour;
    int qport;
    int32_t challenge;
};

std::optional<WireFlavour> FlavourOf(int protocol) {
    for (const WireFlavour flavour : {kFlavourLegacy, kFlavourExtended, kFlavourRetail}) {
        if (kProtocolProfiles[flavour].protocol == protocol) return flavour;
    }
    return std::nullopt;
}

/// A client that asks in the classic way has chosen not to speak the retail protocol.
int OfferedProtocol(bool classicRequest) {
    const int own = FlavourOf(comCvars.protocol->integer) ? comCvars.protocol->integer : kProtocolRetail;
    if (own == kProtocolRetail && !classicRequest) return own;
    // With 91 set, a classic request is offered 71, the lower of the two; with 68 set it is
    // offered 68. Compatibility mode offers 68 to whoever gets this far.
    return Com_ProtocolIsCompat() ? kProtocolLegacy : std::min(own, kProtocolExtended);
}

void Refuse(const net_address_t& address, const char* reason) {
    NET_OutOfBandPrint(kServerSide, address, "print\n%s\n", reason);
    Com_DeveloperPrintf("Refused a connection from %s: %s\n", NET_AddressTextWithPort(address), reason);
}

void Accept(ServerClient& client) {
    const net_channel_t& channel = client.channel;
    client.lastPacketTime = server.realTime;
    NET_OutOfBandPrint(kServerSide, channel.remoteAddress, "connectResponse %d %d", channel.challenge,
                       kProtocolProfiles[channel.flavour].protocol);
}

ServerClient* SlotOfAddress(const net_address_t& address) {
    for (ServerClient& client : server.clients) {
        if (client.state != kSlotFree && NET_SameAddress(client.channel.remoteAddress, address)) return &client;
    }
    return nullptr;
}

ServerClient* FindSlot(const net_address_t& address) {
    // Two passes over the list: a free slot anywhere in it goes before a zombie, whose client may
    // not have received its reason yet.
    for (const ServerClientState wanted : {kSlotFree, kSlotZombie}) {
        for (ServerClient& client : server.clients) {
            if (client.state == wanted) return &client;
        }
    }
    // The host of a game is never locked out by its bots.
    ServerClient& last = server.clients.back();
    if (!NET_AddressIsLoopback(address) || !last.IsBot()) return nullptr;
    SV_DropClient(last, "made room for the host");
    return &last;
}

/// Whether the request is a copy of the one that made this connection. The loopback has no challenges to tell by.
bool IsRepeat(const ServerClient& client, const ConnectRequest& request) {
    if (client.state < kSlotConnected || client.channel.challenge != request.challenge) return false;
    // From the network, an equal challenge means the same attempt. A loopback client is not held
    // to a valid one, so an equal number proves nothing once its first message has arrived, and
    // the request starts a new connection.
    return client.awaitingFirstMessage || !NET_AddressIsLoopback(request.address);
}

void Admit(ServerClient& client, const ConnectRequest& request) {
    SV_ClearClient(client);
    Netchan_Setup(kServerSide, client.channel, request.address, request.qport, request.challenge, request.flavour);
    B_strncpyz(client.userinfo, request.userinfo);
    for (const char* key : kHandshakeKeys) Info_DeleteKey(client.userinfo, key);
    SV_LocateClient(client);
    SV_AssignAnonymousPlatformId(client);
    SV_AdoptAccount(client);
    SV_ApplyClientUserinfo(client, true, false);

    const char* refusal = SV_FilterRefusal(request.address, client.userinfo);
    // The game is asked just about those whom the filter lets in. After a refusal by either, the
    // slot is cleared, which makes it free again.
    if (!refusal) refusal = SV_OfferClientToGame(client, true);
    if (refusal) {
        Refuse(request.address, refusal);
        return SV_ClearClient(client);
    }
    SV_MarkClientConnected(client);
    client.awaitingFirstMessage = true;
    Com_ConsolePrintf("%s^7 connected from %s\n", client.name, NET_AddressTextWithPort(request.address));
    Accept(client);
}

}  // namespace

void SV_AnswerChallengeRequest(const net_address_t& from, ByteSpan request) {
    const bool hasTicket = SV_KeepAuthTicket(from, request);
    // A ticket is not text, so it is handled as an empty request, which does not count as classic
    // when the protocol is chosen. In text such as "1234 Name", the number goes back to the client
    // and the name has to match; without a blank there is no name to check.
    const std::string_view text = hasTicket ? "" : B_Trim(AsText(request));
    const size_t blank = text.find(' ');
    if (blank != text.npos && !B_SameTextNoCase(text.substr(blank + 1), kNetGameName)) {
        return Refuse(from, "This server runs another game.");
    }
    NET_OutOfBandPrint(kServerSide, from, "challengeResponse %d %d %d", SV_MakeChallenge(from), B_TextToInt(text),
                       OfferedProtocol(!text.empty()));
}

void SV_DirectConnect(const net_address_t& from, std::string_view userinfo) {
    const int32_t challenge = Info_IntForKey(userinfo, "challenge");
    if (!NET_AddressIsLoopback(from) && !SV_IsValidChallenge(from, challenge)) {
        return Refuse(from, "No or bad challenge for your address. Please connect again.");
    }
    const std::optional<WireFlavour> flavour = FlavourOf(Info_IntForKey(userinfo, "protocol"));
    if (!flavour) return Refuse(from, "This server speaks the protocols 91, 71 and 68.");
    // The text and its terminating zero have to fit into client.userinfo, or the copy in Admit
    // would be cut short.
    if (userinfo.size() >= kMaxInfoString || !Info_IsValid(userinfo)) return Refuse(from, "Invalid user info.");
    const ConnectRequest request = {from, userinfo, *flavour, Info_IntForKey(userinfo, "qport"), challenge};

    ServerClient* slot = SlotOfAddress(from);
    // A repeat is answered before the account is looked at, so a lost connectResponse costs no new
    // check and does not disturb the connection.
    if (slot && IsRepeat(*slot, request)) return Accept(*slot);
    if (slot) SV_DropClient(*slot, "reconnected");

    const AccountVerdict verdict = SV_CheckAccount(from, userinfo);
    if (verdict == AccountVerdict::kPending) return;
    if (verdict == AccountVerdict::kRefused) return Refuse(from, "Steam did not confirm your account.");

    // The slot of an earlier connection from this address is used again, so a client that
    // reconnects gets in even when the server is full.
    if (!slot) slot = FindSlot(from);
    if (!slot) return Refuse(from, "Server is full.");
    Admit(*slot, request);
}
