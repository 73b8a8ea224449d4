/*
 * Runs the client's side of a peer-to-peer session with the current game server. CL_SteamP2P_Frame
 * drives it: it finds the server's identity, settles the session, sends recorded voice, then reads
 * statistics reports and the voices of other players. Session requests come in separately through
 * CL_SteamP2P_OnSteamEvent and meet the frame in `peers`, where a request that arrives too early
 * waits for the identity. Packets are used only when their sender is that server. The shared
 * buffers are overwritten by later reads, so views into them must be used up at once.
 */
#include "engine/webui/steam_peer.h"

#include <zlib.h>

#include <cinttypes>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "abi/game/configstrings.h"
#include "engine/common/print.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/steam/operations.h"
#include "engine/sound/sound.h"
#include "engine/webui/bridge/native_requests.h"
#include "engine/webui/bridge/page_bridge.h"
#include "engine/webui/bridge/page_events.h"
#include "engine/webui/steam/steam_data.h"
#include "engine/webui/webui.h"

namespace {

/// What the provider answers when asked whether a packet waits, and one does; ZARN_STEAM_PENDING means none.
constexpr int32_t kPacketWaits = ZARN_STEAM_OK;

// Bounds the work of one frame; packets beyond it stay queued for the next.
constexpr int kMaxReportsPerFrame = 8;
// Limits a report twice: as the packed packet and again after inflating. It is also the size of
// the packet buffer, so kMaxRelayBytes must not exceed it.
constexpr uint32_t kMaxReportBytes = 1 << 20;
constexpr size_t kShortestReport = 2;

constexpr int kMaxRelaysPerFrame = 64;
/// A relayed packet is the speaker's client number, then the speaker's compressed voice.
constexpr uint32_t kShortestRelay = 2;
constexpr uint32_t kMaxRelayBytes = 1 + kSteamPeerMaxVoiceBytes;
// Room for 16384 samples of 16 bits, about 0.74 seconds at kVoiceRate.
constexpr uint32_t kMaxPcmBytes = 32768;
constexpr uint32_t kVoiceRate = 22050;

/// The game server whose session has been accepted, and one that asked before its identity was known; 0 for none.
struct Peers {
    uint64_t active = 0;
    uint64_t deferred = 0;
} peers;

/// Buffers of the largest packets, allocated once.
struct PacketBuffers {
    std::vector<uint8_t> packet;
    std::vector<uint8_t> report;
    std::vector<uint8_t> pcm;
} buffers;

/// The Steam identity of the game server, while in a game on a server that has one.
std::optional<uint64_t> ServerIdentity() {
    uint64_t server = 0;
    if (!CL_InGame() || !CL_WebHost_ParseSteamId(CL_GameStateText(kConfigServerSteamId), server)) return std::nullopt;
    return server;
}

bool Accept(uint64_t peer) { return SteamProvider_AcceptP2PSession(kSteamP2PClient, peer) == ZARN_STEAM_OK; }

// Call only with an active peer; the id is needed for the close and is cleared after it.
void CloseActivePeer() {
    SteamProvider_CloseP2PSession(kSteamP2PClient, peers.active);
    peers.active = 0;
}

/// False when the session with this server cannot carry anything in this frame.
bool FollowServer(uint64_t server) {
    if (server == peers.active) return true;
    // The server has changed, or no session was accepted yet. With no request waiting, the frame
    // may still go on to send and read.
    peers.active = 0;
    if (peers.deferred == 0) return true;
    // A request from another server is dropped and costs this one frame. If A waits while the
    // server is B, this call returns false, and the next finds nothing deferred and returns true.
    if (peers.deferred != server) {
        peers.deferred = 0;
        return false;
    }
    // The deferred request is kept when accepting fails, so the next frame tries again.
    if (!Accept(server)) return false;
    peers.active = server;
    peers.deferred = 0;
    Com_DeveloperPrintf("Accepted deferred Steam P2P request from active authenticated server %" PRIu64 ".\n", server);
    return true;
}

void SendVoice(uint64_t server) {
    uint8_t voice[kSteamPeerMaxVoiceBytes];
    uint32_t size = 0;
    if (SteamProvider_GetVoice(voice, sizeof(voice), &size) != ZARN_STEAM_OK || size == 0 || size > sizeof(voice))
        return;
    if (SteamProvider_SendP2PPacket(kSteamP2PClient, server, voice, size, kSteamSendUnreliable,
                                    kSteamPeerVoiceChannel) != ZARN_STEAM_OK)
        return;
    // Asked only after a successful send, because the call uses up the recording's one "first
    // packet" answer.
    if (CL_SteamVoice_NoteFirstPacket()) Com_DeveloperPrintf("Steam voice P2P packet sent: %u bytes.\n", size);
}

/// The size of the next packet on the channel, when there is one.
std::optional<uint32_t> WaitingPacket(int32_t channel) {
    uint32_t size = 0;
    if (SteamProvider_IsP2PPacketAvailable(kSteamP2PClient, channel, &size) != kPacketWaits) return std::nullopt;
    return size;
}

/// Reads the waiting packet into the packet buffer. None when it failed or came from someone else than the server.
std::optional<std::span<const uint8_t>> ReadFromServer(int32_t channel, uint32_t size, uint64_t server) {
    // Callers must have checked `size` against kMaxReportBytes, as it is passed on as the room in
    // this buffer. After the first call the resize allocates nothing.
    buffers.packet.resize(kMaxReportBytes);
    uint32_t read = 0;
    uint64_t sender = 0;
    if (SteamProvider_ReadP2PPacket(kSteamP2PClient, channel, buffers.packet.data(), size, &read, &sender) !=
            ZARN_STEAM_OK ||
        sender != server || read > size)
        return std::nullopt;
    return std::span<const uint8_t>(buffers.packet.data(), read);
}

/// Takes a packet that will not be used off its channel, so that the packets behind it can be read.
void DiscardPacket(int32_t channel) {
    buffers.packet.resize(kMaxReportBytes);
    uint32_t read = 0;
    uint64_t sender = 0;
    SteamProvider_ReadP2PPacket(kSteamP2PClient, channel, buffers.packet.data(), kMaxReportBytes, &read, &sender);
}

/// A JSON object or array, whole: what the server's statistics are sent as.
bool LooksLikeReport(std::string_view text) {
    // Must come first: front() and back() are undefined on an empty text. The shortest text that
    // passes is "{}" or "[]".
    if (text.size() < kShortestReport) return false;
    return (text.front() == '{' && text.back() == '}') || (text.front() == '[' && text.back() == ']');
}

// `size` goes in as the room and comes out as the inflated length; zlib fails when the data needs
// more than the room. The view points into buffers.report and lasts until the next call.
std::optional<std::string_view> Inflate(std::span<const uint8_t> packed) {
    buffers.report.resize(kMaxReportBytes);
    uLongf size = kMaxReportBytes;
    if (uncompress(buffers.report.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK)
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(buffers.report.data()), size);
}

void ReadReports(uint64_t server) {
    for (int count = 0; count < kMaxReportsPerFrame; ++count) {
        const std::optional<uint32_t> size = WaitingPacket(kSteamPeerReportChannel);
        if (!size) return;
        if (*size == 0 || *size > kMaxReportBytes) {
            DiscardPacket(kSteamPeerReportChannel);
            // A bad size ends reading for this frame, while a packet that fails a later test is
            // merely skipped and still counts towards the limit.
            return Com_ConsolePrintf("^3Rejected invalid Steam stats packet (%u bytes).\n", *size);
        }
        const auto packet = ReadFromServer(kSteamPeerReportChannel, *size, server);
        if (!packet || packet->empty()) continue;
        const std::optional<std::string_view> report = Inflate(*packet);
        if (!report || !LooksLikeReport(*report)) continue;
        Com_DeveloperPrintf("Steam stats P2P report decoded: %lu bytes.\n", static_cast<unsigned long>(report->size()));
        CL_WebHost_PublishRawJson("game.stats.report", *report);
    }
}

void PlayVoice(int speaker, std::span<const uint8_t> voice) {
    buffers.pcm.resize(kMaxPcmBytes);
    uint32_t bytes = 0;
    if (SteamProvider_DecompressVoice(voice.data(), static_cast<uint32_t>(voice.size()), buffers.pcm.data(),
                                      kMaxPcmBytes, &bytes, kVoiceRate) != ZARN_STEAM_OK)
        return;
    // Samples are 16 bits wide, so an odd byte count cannot be whole samples. For example, 4410
    // bytes make 2205 samples, a tenth of a second. The test precedes the talking sign, so a
    // speaker without usable sound is not shown.
    if (bytes < sizeof(int16_t) || bytes > kMaxPcmBytes || bytes % sizeof(int16_t) != 0) return;
    CL_ShowTalking(speaker, true);
    Snd_AddVoiceSamples(speaker, static_cast<int>(bytes / sizeof(int16_t)), kVoiceRate,
                        reinterpret_cast<const int16_t*>(buffers.pcm.data()));
}

void ReadRelayedVoices(uint64_t server) {
    for (int count = 0; count < kMaxRelaysPerFrame; ++count) {
        const std::optional<uint32_t> size = WaitingPacket(kSteamPeerVoiceChannel);
        if (!size) return;
        if (*size < kShortestRelay || *size > kMaxRelayBytes) {
            DiscardPacket(kSteamPeerVoiceChannel);
            return Com_ConsolePrintf("^3Rejected invalid Steam voice relay packet (%u bytes).\n", *size);
        }
        const auto packet = ReadFromServer(kSteamPeerVoiceChannel, *size, server);
        // Tested again because the read may deliver fewer bytes than were announced, and both the
        // client number and some voice are needed.
        if (!packet || packet->size() < kShortestRelay) continue;
        const int speaker = packet->front();
        // The first byte can be up to 255, so the range test must come before the slot is used for
        // the mute lookup. A packet of 41 bytes starting with 5 is 40 bytes of voice from client
        // 5.
        if (speaker >= kMaxClients || CL_VoiceMuted(speaker)) continue;
        PlayVoice(speaker, packet->subspan(1));
    }
}

// Has three outcomes: without a known server identity the request is deferred for FollowServer,
// from any other peer it is ignored, and from the server it is accepted at once. A later deferred
// request replaces an earlier one.
void OnSessionRequest(uint64_t peer) {
    const std::optional<uint64_t> server = ServerIdentity();
    if (!server) {
        peers.deferred = peer;
        return Com_ConsolePrintf(
            "Deferred Steam client P2P request from %" PRIu64 " until the active server identity arrives.\n", peer);
    }
    if (peer != *server) {
        return Com_ConsolePrintf("Ignored Steam client P2P request from untracked peer %" PRIu64 ".\n", peer);
    }
    const bool accepted = Accept(peer);
    Com_DeveloperPrintf("Steam client P2P request from active authenticated server %" PRIu64 ": %s\n", peer,
                        accepted ? "accepted" : "failed");
    if (!accepted) return;
    peers.active = peer;
    peers.deferred = 0;
}

}  // namespace

void CL_SteamP2P_OnSteamEvent(const ZarnSteamEvent& event, void*) {
    // Events that carry another peer-to-peer side than the client's are left alone.
    if (event.value != static_cast<uint32_t>(kSteamP2PClient)) return;
    if (event.type == ZARN_STEAM_EVENT_P2P_SESSION_REQUEST) return OnSessionRequest(event.id1);
    if (event.type != ZARN_STEAM_EVENT_P2P_SESSION_FAILED) return;
    // A failure of some other peer must not drop the running session.
    if (event.id1 == peers.active) peers.active = 0;
    Com_ConsolePrintf("^3Steam client P2P session failed for %" PRIu64 " (error %" PRIu64 ").\n", event.id1, event.id2);
}

void CL_SteamP2P_Init() { peers = {}; }

void CL_SteamP2P_Shutdown() {
    // Closing needs peers.active, so it comes before the reset.
    if (peers.active) CloseActivePeer();
    peers = {};
}

void CL_SteamP2P_Frame() {
    const bool voiceCapable = SteamProvider_HasCapabilities(ZARN_STEAM_CAP_VOICE);
    // Stands before the capability test, so leaving a game ends the session even if the
    // peer-to-peer capability has gone.
    if (!CL_InGame() && peers.active) CloseActivePeer();
    if (!SteamProvider_HasCapabilities(ZARN_STEAM_CAP_P2P)) return;
    const std::optional<uint64_t> server = ServerIdentity();
    if (!server || !FollowServer(*server)) return;
    if (voiceCapable && CL_SteamVoice_Recording()) SendVoice(*server);
    ReadReports(*server);
    // Reports are read without the voice capability, but relayed voices stay on their channel,
    // since they could not be decompressed.
    if (voiceCapable) ReadRelayedVoices(*server);
}
