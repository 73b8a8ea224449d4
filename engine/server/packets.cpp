/*
 * Sorts each packet that reaches the server. Connectionless ones are matched by name against
 * kRequests, charged to the sender's allowance and handed to their handler; unknown names are
 * offered to Steam. The others go to the client they belong to, and a stray one is answered with a
 * disconnect. Most handlers pass their arguments through the current console command, which
 * ParseLine sets.
 */
#include "base/text/text.h"
#include "engine/common/cmd/args.h"
#include "engine/common/net/net.h"
#include "engine/server/admin/address_limits.h"
#include "engine/server/admin/queries.h"
#include "engine/server/admin/remote_console.h"
#include "engine/server/clients/client_message.h"
#include "engine/server/clients/connect.h"
#include "engine/server/online/game_server.h"
#include "engine/server/server.h"
#include "engine/server/state.h"

namespace {

/// What follows a request's name and the blank after it.
ByteSpan RequestData(const msg_t& packet, std::string_view name) {
    // For "getchallenge" the data starts after the marker, 12 letters and one blank. A packet that
    // ends with the name would put the start past its end, so it is limited to the packet's size
    // and the data is empty.
    const size_t start = kConnectionlessMarkerBytes + name.size() + 1;
    return MSG_Bytes(packet).subspan(std::min(start, static_cast<size_t>(packet.size)));
}

/// Makes the packet's first line the current command.
void ParseLine(msg_t& packet) {
    MSG_StartReadingOOB(packet);
    MSG_ReadInt32(packet);
    Cmd_ParseLine(MSG_ReadTextLine(packet));
}

void GetChallenge(const net_address_t& from, msg_t& packet) {
    // Handed on as raw bytes, since the data may hold a binary ticket that parsing as a line of
    // text would spoil.
    SV_AnswerChallengeRequest(from, RequestData(packet, "getchallenge"));
}

void Connect(const net_address_t& from, msg_t& packet) {
    // The request arrives packed, so it must be expanded before ParseLine can read it. One that
    // does not expand is dropped.
    if (!NET_OutOfBandExpand(packet)) return;
    ParseLine(packet);
    // The game may parse other commands while the client is being admitted.
    SV_DirectConnect(from, std::string(Cmd_ArgText(1)));
}

void GetInfo(const net_address_t& from, msg_t& packet) {
    ParseLine(packet);
    SV_AnswerInfoQuery(from, Cmd_ArgText(1));
}

void GetStatus(const net_address_t& from, msg_t& packet) {
    ParseLine(packet);
    SV_AnswerStatusQuery(from, Cmd_ArgText(1));
}

void RemoteCommand(const net_address_t& from, msg_t& packet) {
    // SV_RunRemoteCommand gets just the address and takes the rest from the current command, so
    // the line must be parsed first.
    ParseLine(packet);
    SV_RunRemoteCommand(from);
}

struct Request {
    std::string_view name;
    void (*handler)(const net_address_t& from, msg_t& packet);
    AddressLimit limit;
    bool needsMap;
};

constexpr Request kRequests[] = {
    {"getchallenge", GetChallenge, AddressLimit::kConnection, true},
    {"connect", Connect, AddressLimit::kConnection, true},
    {"getinfo", GetInfo, AddressLimit::kQuery, true},
    {"getstatus", GetStatus, AddressLimit::kQuery, true},
    {"rcon", RemoteCommand, AddressLimit::kRemoteCommand, false},
};

void ConnectionlessPacket(const net_address_t& from, msg_t& packet) {
    const std::string_view text = AsText(MSG_Bytes(packet)).substr(kConnectionlessMarkerBytes);
    // The length is given because the set includes the zero byte, at which a plain literal would
    // end. "getinfo abc" yields "getinfo", and text without any of the four is taken whole.
    const std::string_view name = text.substr(0, text.find_first_of(std::string_view(" \n\r\0", 4)));
    for (const Request& request : kRequests) {
        if (!B_SameTextNoCase(name, request.name)) continue;
        // A known request without a map is dropped before it costs any allowance, and it is not
        // offered to Steam either.
        if (request.needsMap && server.runState != kServerRunning) return;
        if (SV_TakeAddressAllowance(from, request.limit)) request.handler(from, packet);
        return;
    }
    SV_OfferPacketToSteam(from, MSG_Bytes(packet));
}

}  // namespace

void SV_PacketEvent(const net_address_t& from, msg_t& msg) {
    if (server.singlePlayer && !NET_AddressIsLoopback(from)) return;
    if (MSG_IsConnectionless(msg)) return ConnectionlessPacket(from, msg);
    // SV_SequencedPacket reports whether a client took the packet; what is left comes from an
    // address without a slot.
    if (server.runState != kServerRunning || SV_SequencedPacket(from, msg)) return;
    // A client whose slot is gone need not wait for its own time-out.
    if (SV_TakeAddressAllowance(from, AddressLimit::kStrayPacket)) NET_OutOfBandPrint(kServerSide, from, "disconnect");
}
