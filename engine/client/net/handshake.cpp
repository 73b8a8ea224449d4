/*
 * Runs the handshake that leads to a channel. While connecting, the client asks for a challenge;
 * the reply settles the challenge, protocol and address and moves it on to challenging, where it
 * sends the connect request; the reply to that sets up the channel. CL_CheckForResend repeats the
 * current request every three seconds until the state moves on. Each reply is taken only in its
 * own state, so late and duplicate ones change nothing.
 */
#include "engine/client/net/handshake.h"

#include <optional>

#include "base/text/numbers.h"
#include "engine/client/net/auth_ticket.h"
#include "engine/client/net/command_packet.h"
#include "engine/client/net/user_info.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/common/cmd/args.h"
#include "engine/common/common_cvars.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/net/address.h"
#include "engine/common/net/net.h"
#include "engine/common/print.h"

namespace {

constexpr int kResendIntervalMsec = 3000;

bool HasArg(int index) { return Cmd_ArgText(index)[0] != '\0'; }
int IntArg(int index) { return B_TextToInt(Cmd_ArgText(index)); }
// A missing argument must not match, whatever number it would be read as.
bool ArgIsOurChallenge(int index) { return HasArg(index) && IntArg(index) == clConnection.challenge; }

// The fixed result lets a check end in "condition || Refuse(...)" or return the refusal directly.
bool Refuse(const char* why) {
    Com_ConsolePrint(why);
    return false;
}

void SendChallengeRequest() {
    const net_address_t& server = clConnection.serverAddress;
    // Noted with the request, because the reply must be judged by what was asked even if the
    // protocol cvar changes in between.
    clConnection.retailChallenge = comCvars.protocol->integer == kProtocolRetail;
    if (!clConnection.retailChallenge) {
        NET_OutOfBandPrint(kClientSide, server, "getchallenge %d %s", clConnection.challenge, kNetGameName);
    } else if (!CL_SendTicketChallengeRequest(server)) {
        NET_OutOfBandPrint(kClientSide, server, "getchallenge");
        Com_DeveloperPrintf("Steam challenge ticket unavailable; sent protocol-91 no-Steam fallback.\n");
    }
}

int ProtocolToAskFor() {
    if (clConnection.legacyProtocol) return kProtocolLegacy;
    // Loopback skips the challenge reply that would set the protocol, so a value of 0 falls back
    // to our own.
    return clConnection.protocol > 0 ? clConnection.protocol : comCvars.protocol->integer;
}

// The flag outweighs the number: with legacy set, ProtocolToAskFor asks for kProtocolLegacy
// whatever protocol is stored.
struct ProtocolChoice {
    int protocol;
    bool legacy;
};

ProtocolChoice ChooseProtocol(int offered) {
    // The reply named no protocol, so the kind of request that was sent decides.
    if (offered <= 0) {
        return clConnection.retailChallenge ? ProtocolChoice{kProtocolRetail, false}
                                            : ProtocolChoice{kProtocolLegacy, true};
    }
    if (offered <= kProtocolLegacy) return {offered, true};

    const int ours = comCvars.protocol->integer;
    if (offered == kProtocolExtended || offered == kProtocolRetail || offered == ours) return {offered, false};
    Com_ConsolePrintf("^3Warning: Server reports protocol version %d, we have %d. Trying legacy protocol %d.\n",
                      offered, ours, kProtocolLegacy);
    // Keeps the number that the server offered, but the flag makes the request ask for the legacy
    // protocol.
    return {offered, true};
}

/// A retail request carries no challenge of ours to echo, and a legacy server may not echo it.
bool ChallengeResponseIsGenuine(const net_address_t& from, bool legacy) {
    if (clConnection.retailChallenge) {
        // Compares the host without the port, so a reply from another port of the same host will
        // do.
        return NET_SameBaseAddress(from, clConnection.serverAddress) ||
               Refuse("Retail challenge response from unexpected host. Ignored.\n");
    }
    // A reply that echoes our number is accepted from another address too; CL_OnChallengeResponse
    // then takes that address as the server's.
    if (ArgIsOurChallenge(2)) return true;
    if (!legacy) return Refuse("Bad challenge for challengeResponse. Ignored.\n");
    if (NET_SameAddress(from, clConnection.serverAddress)) return true;
    Com_DeveloperPrintf("Challenge response received from unexpected source. Ignored.\n");
    return false;
}

constexpr char kBadChallengeInResponse[] = "ConnectResponse with bad challenge received. Ignored.\n";

// Both arguments are optional here and are checked only when present, whereas the classic reply
// must carry the challenge.
bool RetailConnectResponseIsValid() {
    if (HasArg(1) && !ArgIsOurChallenge(1)) return Refuse(kBadChallengeInResponse);
    if (HasArg(2) && IntArg(2) != kProtocolRetail) {
        return Refuse("ConnectResponse selected an invalid BL protocol. Ignored.\n");
    }
    return true;
}

bool ClassicConnectResponseIsValid() {
    if (!HasArg(1)) return Refuse("Bad connectResponse received. Ignored.\n");
    return ArgIsOurChallenge(1) || Refuse(kBadChallengeInResponse);
}

/// Nothing for a response that is refused.
std::optional<WireFlavour> FlavourOfConnectResponse() {
    if (clConnection.legacyProtocol) return kFlavourLegacy;

    int protocol = clConnection.protocol > kProtocolLegacy ? clConnection.protocol : comCvars.protocol->integer;
    if (protocol == kProtocolRetail)
        return RetailConnectResponseIsValid() ? std::optional(kFlavourRetail) : std::nullopt;
    if (!ClassicConnectResponseIsValid()) return std::nullopt;

    // A protocol named in the reply overrides the one that was asked for, even if that turns it
    // into the retail one.
    if (IntArg(2) > 0) protocol = IntArg(2);
    if (protocol == kProtocolRetail) return kFlavourRetail;
    return protocol <= kProtocolLegacy || Com_ProtocolIsCompat() ? kFlavourLegacy : kFlavourExtended;
}

}  // namespace

void CL_ResendAtOnce() {
    // At a time of 5000 ms this stores 2000, so the next check finds the full 3000 ms gone and
    // sends.
    clConnection.connectTime = clStatic.realTime - kResendIntervalMsec;
    clConnection.connectPacketCount = 0;
}

void CL_CheckForResend() {
    if (clConnection.demo.playing) return;
    if (clStatic.state != CONN_CONNECTING && clStatic.state != CONN_CHALLENGING) return;
    if (clStatic.realTime - clConnection.connectTime < kResendIntervalMsec) return;

    ++clConnection.connectPacketCount;
    // The time is taken before sending, so a request that fails to go out also waits for the next
    // interval.
    clConnection.connectTime = clStatic.realTime;
    if (clStatic.state == CONN_CONNECTING) {
        SendChallengeRequest();
    } else {
        CL_SendConnectRequest(ProtocolToAskFor());
    }
}

bool CL_OnChallengeResponse(const net_address_t& from) {
    if (clStatic.state != CONN_CONNECTING) {
        Com_DeveloperPrintf("Unwanted challenge response received. Ignored.\n");
        return false;
    }
    const ProtocolChoice choice = ChooseProtocol(IntArg(3));
    if (!ChallengeResponseIsGenuine(from, choice.legacy)) return false;

    // From here on the server's number replaces ours. It must not be stored before the check
    // above, which still compares with the one that we sent.
    clConnection.challenge = IntArg(1);
    clConnection.protocol = choice.protocol;
    clConnection.legacyProtocol = choice.legacy;
    clConnection.serverAddress = from;
    clStatic.state = CONN_CHALLENGING;
    // The connect request goes out at the next check, and its packet count starts from zero.
    CL_ResendAtOnce();
    CL_WipeAuthTicket();
    Com_DeveloperPrintf("challengeResponse: %d\n", clConnection.challenge);
    return true;
}

bool CL_OnConnectResponse(const net_address_t& from) {
    // Requests are repeated, so a slow server may well answer more than one of them.
    if (clStatic.state >= CONN_CONNECTED) return Refuse("Dup connect received. Ignored.\n");
    if (clStatic.state != CONN_CHALLENGING) return Refuse("connectResponse packet while not connecting. Ignored.\n");
    if (!NET_SameBaseAddress(from, clConnection.serverAddress))
        return Refuse("connectResponse from wrong host. Ignored.\n");

    const std::optional<WireFlavour> flavour = FlavourOfConnectResponse();
    if (!flavour) return false;

    // The check above ignores the port, so the reply's full address becomes the one that the
    // channel talks to.
    clConnection.serverAddress = from;
    clConnection.legacyProtocol = *flavour == kFlavourLegacy;
    // The channel must be ready before the state changes, since from CONN_CONNECTED on
    // HandleSequencedPacket matches packets with it.
    Netchan_Setup(kClientSide, clConnection.channel, from, Cvar_IntOf("net_qport"), clConnection.challenge, *flavour);
    clStatic.state = CONN_CONNECTED;
    // Without this the first packet on the channel could wait for up to a second.
    CL_MakePacketOverdue();
    return true;
}
