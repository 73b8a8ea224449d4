/*
 * Relays voice between clients and hands them match reports, both over Steam's peer-to-peer
 * channels. A session is first accepted in SV_ConsiderPeer, when its account belongs to a client.
 * After that, SV_RelayVoice drains incoming voice during the server's frame, and
 * SV_SendReportToPeers sends one compressed document to each peer. Both deliver to clients that
 * are active and have a verified identity.
 */
#include "engine/server/online/peer_traffic.h"

#include <zlib.h>

#include "engine/platform/steam/host.h"
#include "engine/platform/steam/operations.h"
#include "engine/server/game/game_module.h"
#include "engine/server/online/accounts.h"
#include "engine/server/state.h"

namespace {

constexpr int kMaxVoicePacketsPerFrame = 256;

bool HasPeers() { return SteamProvider_HasCapabilities(ZARN_STEAM_CAP_GAME_SERVER_P2P); }
bool IsPeer(const ServerClient& client) { return client.state == kSlotActive && client.identity.verified; }

void Send(const ServerClient& client, ByteSpan bytes, uint32_t sendType, int32_t channel) {
    SteamProvider_SendP2PPacket(kSteamP2PGameServer, client.identity.id, bytes.data(),
                                static_cast<uint32_t>(bytes.size()), sendType, channel);
}

}  // namespace

void SV_ConsiderPeer(uint64_t account) {
    // A request from an unknown account is left unanswered. The slot's state is not tested here;
    // IsPeer does that when data is to be passed on.
    if (SV_FindClientByAccount(account)) SteamProvider_AcceptP2PSession(kSteamP2PGameServer, account);
}

void SV_RelayVoice() {
    for (int count = 0; count < kMaxVoicePacketsPerFrame && HasPeers(); ++count) {
        // The speaker's number goes in front of its voice.
        uint8_t packet[1 + kSteamPeerMaxVoiceBytes];
        uint32_t size = 0;
        uint64_t sender = 0;
        // The voice is read in behind the first byte, which leaves room for the speaker's number
        // without moving the data: 100 bytes of voice go out as 101.
        if (SteamProvider_ReadP2PPacket(kSteamP2PGameServer, kSteamPeerVoiceChannel, packet + 1,
                                        kSteamPeerMaxVoiceBytes, &size, &sender) != ZARN_STEAM_OK)
            return;

        const ServerClient* speaker = SV_FindClientByAccount(sender);
        // A packet from a stranger or of a bad size is dropped and the loop goes on, so it does
        // not hold up the voice queued behind it.
        if (!speaker || !IsPeer(*speaker) || size == 0 || size > kSteamPeerMaxVoiceBytes) continue;
        packet[0] = static_cast<uint8_t>(SV_ClientNumber(*speaker));
        for (const ServerClient& listener : server.clients) {
            if (IsPeer(listener) && SV_GameQueryVoice(SV_ClientNumber(listener), packet[0])) {
                Send(listener, {packet, 1 + size}, kSteamSendUnreliable, kSteamPeerVoiceChannel);
            }
        }
    }
}

void SV_SendReportToPeers(std::string_view json) {
    if (!HasPeers()) return;
    const auto plainSize = static_cast<uLong>(json.size());
    uLongf size = compressBound(plainSize);
    std::vector<uint8_t> packed(size);
    // On entry `size` is the room in the buffer, set to zlib's worst case; on return it is the
    // packed length. The sends below must therefore use `size` and not packed.size().
    if (compress(packed.data(), &size, AsBytes(json).data(), plainSize) != Z_OK) return;
    for (const ServerClient& client : server.clients) {
        if (IsPeer(client)) Send(client, {packed.data(), size}, kSteamSendReliable, kSteamPeerReportChannel);
    }
}
