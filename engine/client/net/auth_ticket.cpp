/*
 * Sends a challenge request that carries a Steam ticket, and keeps that ticket for repeated
 * requests. CL_SendTicketChallengeRequest obtains one only when the stored one is not usable.
 */
#include "engine/client/net/auth_ticket.h"

#include <array>
#include <string_view>

#include "abi/net/protocol.h"
#include "base/bytes/byte_writer.h"
#include "engine/common/net/net.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/operations.h"

namespace {

constexpr std::string_view kRequest = "getchallenge ";
/// What is left of one datagram.
constexpr uint32_t kMaxTicketBytes = kMaxPacketBytes - kConnectionlessMarkerBytes - kRequest.size() - sizeof(uint64_t);

struct AuthTicket {
    bool Usable() const { return handle != 0 && length >= 1 && length <= kMaxTicketBytes && steamId != 0; }

    std::array<uint8_t, kMaxTicketBytes> bytes;
    uint32_t length;
    uint32_t handle;
    uint64_t steamId;
};

AuthTicket ticket;

bool ObtainTicket() {
    // Lets go of an earlier ticket first; its handle would be overwritten below and could no
    // longer be cancelled.
    CL_CancelAuthTicket();
    ZarnSteamStatus status{.size = sizeof(status)};
    if (!SteamProvider_HasCapabilities(ZARN_STEAM_CAP_IDENTITY | ZARN_STEAM_CAP_AUTH) ||
        !SteamProvider_GetStatus(&status) || status.steamId == 0) {
        return false;
    }

    ticket.steamId = status.steamId;
    const int32_t result =
        SteamProvider_GetAuthSessionTicket(ticket.bytes.data(), kMaxTicketBytes, &ticket.length, &ticket.handle);
    if (result == ZARN_STEAM_OK && ticket.Usable()) return true;
    // Also covers a call that succeeded but left an unusable ticket, such as one of length 0.
    CL_CancelAuthTicket();
    return false;
}

}  // namespace

bool CL_SendTicketChallengeRequest(const net_address_t& server) {
    if (!ticket.Usable() && !ObtainTicket()) return false;

    ByteWriter packet;
    packet.U32(kConnectionlessMarker);
    packet.Text(kRequest);
    packet.U64(ticket.steamId);
    packet.Bytes({ticket.bytes.data(), ticket.length});
    NET_SendPacket(kClientSide, packet.Data(), server);
    return true;
}

// Keeps the handle, so the ticket can still be cancelled later. The length of 0 makes it unusable,
// so the next request obtains a new one.
void CL_WipeAuthTicket() {
    ticket.bytes = {};
    ticket.length = 0;
}

void CL_CancelAuthTicket() {
    if (ticket.handle != 0) SteamProvider_CancelAuthTicket(ticket.handle);
    ticket = {};
}
