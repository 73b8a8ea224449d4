/*
 * Builds zeroed event records on the stack and hands them by pointer to the host's event callback,
 * and passes log lines to its log callback. Both callbacks sit in the shared provider state and
 * are optional: with none set, the event or line is dropped. The two emit functions look for a
 * listener before they build anything, then fill the record and end in the same send.
 */
#include "steam/provider/events.h"

#include <algorithm>

#include "base/text/text.h"
#include "steam/provider/state.h"

namespace zarn::steam {

ZarnSteamEvent NewEvent(uint32_t type, int32_t result, uint64_t id1) {
    ZarnSteamEvent event{};
    event.size = sizeof(event);
    event.type = type;
    event.result = result;
    event.id1 = id1;
    return event;
}

void SetText(std::span<char> field, std::string_view text) { B_strncpyz(field, text); }

bool HostTakesEvents() { return Provider().host.event != nullptr; }

void SendEvent(const ZarnSteamEvent& event) {
    const ZarnSteamHost& host = Provider().host;
    if (host.event) host.event(host.context, &event);
}

void providerEmitEvent(uint32_t type, int32_t result, uint64_t id1, const char* text1, const char* text2) {
    if (!HostTakesEvents()) return;
    ZarnSteamEvent event = NewEvent(type, result, id1);
    SetText(event.text1, B_TextOrEmpty(text1));
    SetText(event.text2, B_TextOrEmpty(text2));
    SendEvent(event);
}

void providerEmitInstallEvent(uint32_t type, int32_t result, uint32_t appId, uint64_t itemId) {
    const ProviderState& state = Provider();
    if (!HostTakesEvents() || appId != state.appId) return;
    ZarnSteamEvent event = NewEvent(type, result, itemId);
    const auto installInfo = state.api.SteamAPI_ISteamUGC_GetItemInstallInfo;
    // Folder, size and time are asked for only after a success; otherwise the event carries the
    // item id alone.
    if (result == ZARN_STEAM_OK && state.activeUgc && installInfo) {
        uint64_t sizeOnDisk = 0;
        uint32_t timeStamp = 0;
        if (installInfo(state.activeUgc, itemId, &sizeOnDisk, event.text1, sizeof(event.text1), &timeStamp)) {
            event.id2 = sizeOnDisk;
            event.value = timeStamp;
            // Steam wrote the path straight into the field, so its end is forced here.
            event.text1[sizeof(event.text1) - 1] = '\0';
        } else {
            // A failed query may have left part of a path behind.
            std::ranges::fill(event.text1, '\0');
        }
    }
    SendEvent(event);
}

void providerLog(int32_t level, const char* text) {
    const ZarnSteamHost& host = Provider().host;
    if (host.log) host.log(host.context, level, text);
}

}  // namespace zarn::steam
