#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "steam/provider/callbacks.h"
#include "steam/provider/state.h"

namespace {

using zarn::steam::Provider;

/// The bytes that the fake chat and Workshop exports hand back.
std::span<const uint8_t> steamBytes;

bool Terminated(std::span<const char> text) { return std::ranges::find(text, '\0') != text.end(); }

void CheckEvent(void*, const ZarnSteamEvent* event) {
    if (event->size != sizeof(ZarnSteamEvent) || event->type == 0) std::abort();
    if (!Terminated(event->text1) || !Terminated(event->text2)) std::abort();
    if (event->server.size != 0 && event->server.size != sizeof(ZarnSteamServerInfo)) std::abort();
}

void CopySteamBytes(void* out, size_t capacity) {
    std::memcpy(out, steamBytes.data(), std::min(capacity, steamBytes.size()));
}

void SetUpProvider() {
    zarn::steam::Provider_Reset();
    zarn::steam::ProviderState& state = Provider();
    state.host.event = CheckEvent;
    // Nothing is behind the interfaces: the exports below never look.
    static char place;
    state.matchmaking = reinterpret_cast<SteamMatchmakingInterface*>(&place);
    state.activeUgc = reinterpret_cast<SteamUgcInterface*>(&place);
    state.api.SteamAPI_ISteamMatchmaking_GetLobbyChatEntry = [](SteamMatchmakingInterface*, uint64_t, int32_t,
                                                                uint64_t* sender, void* data, int32_t capacity,
                                                                int32_t* type) {
        *sender = 0;
        *type = kSteamChatEntryMessage;
        CopySteamBytes(data, static_cast<size_t>(capacity));
        return static_cast<int32_t>(steamBytes.size());
    };
    state.api.SteamAPI_ISteamUGC_GetItemInstallInfo = [](SteamUgcInterface*, uint64_t, uint64_t*, char* folder,
                                                         uint32_t size, uint32_t*) {
        CopySteamBytes(folder, size);
        return true;
    };
    state.api.SteamAPI_ISteamUGC_GetQueryUGCResult = [](SteamUgcInterface*, SteamUgcQueryHandle, uint32_t,
                                                        SteamUgcDetails* details) {
        CopySteamBytes(details, sizeof(*details));
        return true;
    };
    state.api.SteamAPI_ISteamUGC_GetQueryUGCPreviewURL = [](SteamUgcInterface*, SteamUgcQueryHandle, uint32_t,
                                                            char* url, uint32_t size) {
        CopySteamBytes(url, size);
        return true;
    };
}

std::vector<CallbackBase*> AllCallbacks() {
    std::vector<CallbackBase*> all;
    for (const auto callbacks : {zarn::steam::ClientCallbacks(), zarn::steam::GameServerCallbacks(),
                                 zarn::steam::GameServerWorkshopCallbacks()})
        for (zarn::steam::RawCallback& callback : callbacks) all.push_back(&callback);
    all.push_back(&zarn::steam::UgcQueryCallResultFor(false));
    return all;
}

}  // namespace

// The first byte picks a callback; the rest is its record, cut or padded to the size that it declares, and also what
// Steam answers when the handler asks for more. Every event that comes out is well formed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<CallbackBase*> callbacks = AllCallbacks();
    if (size == 0) return 0;
    SetUpProvider();
    CallbackBase& callback = *callbacks[data[0] % callbacks.size()];
    steamBytes = {data + 1, size - 1};

    std::vector<uint8_t> record(static_cast<size_t>(callback.DataSize()));
    CopySteamBytes(record.data(), record.size());
    // A Workshop completion counts only for the query that is waiting.
    SteamUgcQueryCompleted completion;
    std::memcpy(&completion, record.data(), std::min(record.size(), sizeof(completion)));
    Provider().ugcQuery = completion.query;
    Provider().appId = completion.result;

    callback.Run(record.data());
    callback.RunWithCall(record.data(), data[0] & 0x80, completion.query);
    return 0;
}
