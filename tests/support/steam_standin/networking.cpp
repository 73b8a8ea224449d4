// Packets between accounts of this machine, for the client and for the game server, through their mail.

#include <algorithm>
#include <deque>
#include <set>

#include "tests/support/steam_standin/exports.h"
#include "tests/support/steam_standin/world.h"

using namespace standin;

namespace {

struct Packet {
    uint64_t remote;
    int32_t channel;
    std::vector<uint8_t> bytes;
};

struct Peer {
    std::deque<Packet> packets;
    /// Accounts whose packets are taken: accepted, or sent to first.
    std::set<uint64_t> sessions;
    /// Accounts already reported as asking for a session.
    std::set<uint64_t> asked;
};
Peer peers[2];

Peer& PeerOf(Side side) { return peers[side == Side::kClient ? 0 : 1]; }

void OnPacket(Side side, const Message& message) {
    if (message.words.empty()) return;
    Peer& peer = PeerOf(side);
    if (!peer.sessions.contains(message.sender) && peer.asked.insert(message.sender).second)
        TheWorld().Post(side, kSteamP2PSessionRequestId, SteamP2PSessionRequest{message.sender});
    peer.packets.push_back(
        {message.sender, static_cast<int32_t>(std::strtol(message.words[0].c_str(), nullptr, 10)), message.payload});
}

[[maybe_unused]] const bool kMailHandled = (TheWorld().OnMail("p2p", OnPacket), true);

Packet* NextPacket(Side side, int32_t channel) {
    TheWorld().ReadMail(side);
    for (Packet& packet : PeerOf(side).packets)
        if (packet.channel == channel) return &packet;
    return nullptr;
}

}  // namespace

bool SteamAPI_ISteamNetworking_SendP2PPacket(SteamNetworkingInterface* networking, uint64_t remote, const void* data,
                                             uint32_t size, int32_t, int32_t channel) {
    const Side side = SideOf(networking);
    if (!networking || !remote || (!data && size)) return false;
    PeerOf(side).sessions.insert(remote);
    return TheWorld().MailboxOf(side).Send(remote, "p2p", {std::to_string(channel)}, data, size);
}

bool SteamAPI_ISteamNetworking_IsP2PPacketAvailable(SteamNetworkingInterface* networking, uint32_t* size,
                                                    int32_t channel) {
    if (size) *size = 0;
    const Packet* const packet = networking ? NextPacket(SideOf(networking), channel) : nullptr;
    if (!packet) return false;
    if (size) *size = static_cast<uint32_t>(packet->bytes.size());
    return true;
}

/// A packet bigger than the buffer is cut to it, as Steam does.
bool SteamAPI_ISteamNetworking_ReadP2PPacket(SteamNetworkingInterface* networking, void* data, uint32_t capacity,
                                             uint32_t* size, uint64_t* remote, int32_t channel) {
    if (!networking) return false;
    Peer& peer = PeerOf(SideOf(networking));
    Packet* const packet = NextPacket(SideOf(networking), channel);
    if (!packet) return false;
    const uint32_t length = std::min(capacity, static_cast<uint32_t>(packet->bytes.size()));
    if (data && length) std::memcpy(data, packet->bytes.data(), length);
    if (size) *size = length;
    if (remote) *remote = packet->remote;
    const auto at = std::find_if(peer.packets.begin(), peer.packets.end(),
                                 [packet](const Packet& waiting) { return &waiting == packet; });
    peer.packets.erase(at);
    return true;
}

bool SteamAPI_ISteamNetworking_AcceptP2PSessionWithUser(SteamNetworkingInterface* networking, uint64_t remote) {
    if (!networking || !remote) return false;
    PeerOf(SideOf(networking)).sessions.insert(remote);
    return true;
}

bool SteamAPI_ISteamNetworking_CloseP2PSessionWithUser(SteamNetworkingInterface* networking, uint64_t remote) {
    if (!networking) return false;
    Peer& peer = PeerOf(SideOf(networking));
    peer.asked.erase(remote);
    std::erase_if(peer.packets, [remote](const Packet& packet) { return packet.remote == remote; });
    return peer.sessions.erase(remote) > 0;
}
