/*
 * Passes peer-to-peer packets, sessions and voice between the host and Steam. Packet and session
 * calls pick the client's or the game server's networking interface through NetworkingFor, while
 * voice calls use the user interface. A missing interface or export gives ZARN_STEAM_INACTIVE from
 * the calls that return a code. ZARN_STEAM_PENDING means that nothing is ready yet, so the host is
 * expected to poll.
 */
#include "steam/provider/results.h"
#include "steam/provider/slots.h"
#include "steam/provider/state.h"

namespace zarn::steam {

namespace {

// The send type is unsigned, so this one bound limits it to 0 through 3.
constexpr uint32_t kMaxSendType = 3;
// Both ends are allowed: 11025 and 48000 pass, 11024 and 48001 are refused.
constexpr uint32_t kLowestVoiceRate = 11025;
constexpr uint32_t kHighestVoiceRate = 48000;

/// The networking interface that a kind names, when it is there and the library has the export that a slot needs.
template <typename Export>
SteamNetworkingInterface* NetworkingFor(int32_t kind, Export function) {
    const ProviderState& state = Provider();
    // The export is only compared with null here; the template lets exports of different
    // signatures share this lookup.
    if (function == nullptr) return nullptr;
    if (kind == kSteamP2PClient) return state.networking;
    // The game server's interface is handed out only while that server runs; otherwise the kind
    // ends in null, just like an unknown one.
    if (kind == kSteamP2PGameServer && state.gameServerRunning) return state.gameServerNetworking;
    return nullptr;
}

/// Accepts or closes the session with a user over the networking interface that a kind names.
template <typename Export>
int32_t WithSession(int32_t kind, uint64_t steamId, Export function) {
    // Comes before the lookup, so id 0 is a bad argument even when no interface is there.
    if (steamId == 0) return ZARN_STEAM_BAD_ARGUMENT;
    SteamNetworkingInterface* const networking = NetworkingFor(kind, function);
    if (!networking) return ZARN_STEAM_INACTIVE;
    return OkWhen(function(networking, steamId));
}

/// Steam's voice codes: nothing waiting is no failure, and the host polls again.
int32_t providerMapVoiceResult(int32_t code) {
    switch (code) {
        case kSteamVoiceOk: return ZARN_STEAM_OK;
        // Voice that is not initialised is treated like silence, so a host that polls early sees
        // no error.
        case kSteamVoiceNotInitialized:
        case kSteamVoiceNoData: return ZARN_STEAM_PENDING;
        case kSteamVoiceBufferTooSmall: return ZARN_STEAM_BUFFER_TOO_SMALL;
        default: return ZARN_STEAM_FAILED;
    }
}

/// What a voice call answers. Only a delivery reports a size, and one beyond the buffer that Steam was given is a
/// failure. A buffer that is too small reports none: Steam may say there how much it needs, but the host polls again.
int32_t VoiceAnswer(int32_t code, uint32_t written, uint32_t capacity, uint32_t& outSize) {
    // Leaves outSize alone; both callers have set it to 0 by then.
    if (code != kSteamVoiceOk) return providerMapVoiceResult(code);
    if (written > capacity) return ZARN_STEAM_FAILED;
    outSize = written;
    return ZARN_STEAM_OK;
}

SteamUserInterface* User() { return Provider().user; }

}  // namespace

int32_t sendP2PPacket(int32_t kind, uint64_t steamId, const void* data, uint32_t size, uint32_t sendType,
                      int32_t channel) {
    const auto send = Provider().api.SteamAPI_ISteamNetworking_SendP2PPacket;
    SteamNetworkingInterface* const networking = NetworkingFor(kind, send);
    // Looked at before the arguments, so without an interface even a malformed packet is answered
    // with inactive.
    if (!networking) return ZARN_STEAM_INACTIVE;
    if (steamId == 0 || !data || size == 0 || size > kSteamMaxPacketSize || sendType > kMaxSendType || channel < 0)
        return ZARN_STEAM_BAD_ARGUMENT;
    // Success means that Steam took the packet for sending, not that it reached the other user.
    return OkWhen(send(networking, steamId, data, size, static_cast<int32_t>(sendType), channel));
}

int32_t isP2PPacketAvailable(int32_t kind, int32_t channel, uint32_t* outSize) {
    if (outSize) *outSize = 0;
    if (!outSize || channel < 0) return ZARN_STEAM_BAD_ARGUMENT;
    const auto available = Provider().api.SteamAPI_ISteamNetworking_IsP2PPacketAvailable;
    SteamNetworkingInterface* const networking = NetworkingFor(kind, available);
    if (!networking) return ZARN_STEAM_INACTIVE;
    uint32_t size = 0;
    // An empty queue is pending, not failed. When a packet waits, its size tells the host how
    // large a buffer readP2PPacket needs.
    if (!available(networking, &size, channel)) return ZARN_STEAM_PENDING;
    *outSize = size;
    return ZARN_STEAM_OK;
}

int32_t readP2PPacket(int32_t kind, int32_t channel, void* data, uint32_t capacity, uint32_t* outSize,
                      uint64_t* outSteamId) {
    if (outSize) *outSize = 0;
    if (outSteamId) *outSteamId = 0;
    if (!data || capacity == 0 || !outSize || !outSteamId || channel < 0) return ZARN_STEAM_BAD_ARGUMENT;
    const auto read = Provider().api.SteamAPI_ISteamNetworking_ReadP2PPacket;
    SteamNetworkingInterface* const networking = NetworkingFor(kind, read);
    if (!networking) return ZARN_STEAM_INACTIVE;
    // Steam writes to locals, so the caller's size and sender change only when a packet is
    // delivered within the buffer, and stay 0 otherwise.
    uint32_t size = 0;
    uint64_t sender = 0;
    if (!read(networking, data, capacity, &size, &sender, channel) || size > capacity) return ZARN_STEAM_PENDING;
    *outSize = size;
    *outSteamId = sender;
    return ZARN_STEAM_OK;
}

int32_t acceptP2PSession(int32_t kind, uint64_t steamId) {
    return WithSession(kind, steamId, Provider().api.SteamAPI_ISteamNetworking_AcceptP2PSessionWithUser);
}

int32_t closeP2PSession(int32_t kind, uint64_t steamId) {
    return WithSession(kind, steamId, Provider().api.SteamAPI_ISteamNetworking_CloseP2PSessionWithUser);
}

// Steam's call returns nothing, so OK says only that the request was passed on; the sound is then
// fetched with getVoice.
int32_t startVoiceRecording() {
    const auto record = Provider().api.SteamAPI_ISteamUser_StartVoiceRecording;
    if (!User() || !record) return ZARN_STEAM_INACTIVE;
    record(User());
    return ZARN_STEAM_OK;
}

void stopVoiceRecording() {
    const auto stopRecording = Provider().api.SteamAPI_ISteamUser_StopVoiceRecording;
    // Does nothing when voice is unavailable, so the host may call it without having started a
    // recording.
    if (User() && stopRecording) stopRecording(User());
}

int32_t getVoice(void* data, uint32_t capacity, uint32_t* outSize) {
    if (outSize) *outSize = 0;
    if (!data || capacity == 0 || !outSize) return ZARN_STEAM_BAD_ARGUMENT;
    const auto get = Provider().api.SteamAPI_ISteamUser_GetVoice;
    if (!User() || !get) return ZARN_STEAM_INACTIVE;
    uint32_t written = 0;
    // Asks for compressed data only: the second flag and the zeros after it turn off Steam's old
    // uncompressed output. decompressVoice makes the sound playable.
    const int32_t code = get(User(), true, data, capacity, &written, false, nullptr, 0, nullptr, 0);
    return VoiceAnswer(code, written, capacity, *outSize);
}

int32_t decompressVoice(const void* data, uint32_t size, void* pcm, uint32_t capacity, uint32_t* outSize,
                        uint32_t sampleRate) {
    if (outSize) *outSize = 0;
    // The rate is checked here along with the buffers, so one outside the range never reaches
    // Steam.
    if (!data || size == 0 || !pcm || capacity == 0 || !outSize || sampleRate < kLowestVoiceRate ||
        sampleRate > kHighestVoiceRate)
        return ZARN_STEAM_BAD_ARGUMENT;
    const auto decompress = Provider().api.SteamAPI_ISteamUser_DecompressVoice;
    if (!User() || !decompress) return ZARN_STEAM_INACTIVE;
    // Starts at 0 and is judged by VoiceAnswer, so the caller sees a size only for sound that fits
    // its buffer.
    uint32_t written = 0;
    const int32_t code = decompress(User(), data, size, pcm, capacity, &written, sampleRate);
    return VoiceAnswer(code, written, capacity, *outSize);
}

uint32_t getVoiceOptimalSampleRate() {
    const auto rate = Provider().api.SteamAPI_ISteamUser_GetVoiceOptimalSampleRate;
    // 0 stands for no rate known. It lies below kLowestVoiceRate, so decompressVoice refuses it if
    // it is passed on unchecked.
    return User() && rate ? rate(User()) : 0;
}

int32_t setInGameVoiceSpeaking(int32_t speaking) {
    const ProviderState& state = Provider();
    const auto steamId = state.api.SteamAPI_ISteamUser_GetSteamID;
    const auto speak = state.api.SteamAPI_ISteamFriends_SetInGameVoiceSpeaking;
    if (!state.user || !state.friends || !steamId || !speak) return ZARN_STEAM_INACTIVE;
    // Steam's friends call wants the id of the speaker, so the user's own id is fetched first.
    const uint64_t self = steamId(state.user);
    if (self == 0) return ZARN_STEAM_FAILED;
    // Any value other than 0 counts as speaking.
    speak(state.friends, self, speaking != 0);
    return ZARN_STEAM_OK;
}

}  // namespace zarn::steam
