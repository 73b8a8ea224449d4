/*
 * Receives the calls that a Steam provider makes into the engine: events, log lines and requests
 * for the time. An event goes to one primary handler and then to a small fixed set of observers.
 * Logon events also update a cvar and raise a flag that the host collects with
 * SteamProvider_TakeLogonChange. An engine error thrown by a handler is stored and thrown again by
 * SteamProvider_RaiseHandlerError, once the provider's code has returned.
 */
#include "engine/platform/steam/callbacks.h"

#include <algorithm>
#include <array>
#include <exception>
#include <utility>

#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/print.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/system.h"

namespace {

constexpr size_t kMaxObservers = 4;

// A default Listener marks a free place in `observers`, and telling it something does nothing.
struct Listener {
    void Tell(const ZarnSteamEvent& event) const {
        if (function) function(event, userData);
    }
    bool operator==(const Listener&) const = default;

    SteamEventHandler function = nullptr;
    void* userData = nullptr;
};

Listener primaryHandler;
std::array<Listener, kMaxObservers> observers;
bool logonChanged = false;
// The first error since the last SteamProvider_RaiseHandlerError; later ones are dropped.
std::exception_ptr handlerError;

void Dispatch(const ZarnSteamEvent& event) {
    const bool logon = event.type == ZARN_STEAM_EVENT_GAME_SERVER_LOGGED_ON;
    if (logon || event.type == ZARN_STEAM_EVENT_GAME_SERVER_DISCONNECTED) {
        // A logon that was only requested (result 1) has not logged on yet; Steam's verdict follows.
        if (!logon) Cvar_Store("sv_steamServerState", "disconnected");
        if (logon && event.result == ZARN_STEAM_OK) Cvar_Store("sv_steamServerState", "logged-on");
        // Set even when the logon is pending or failed. It only makes the host read the
        // capabilities again, which costs little if nothing changed.
        logonChanged = true;
    }
    // When the primary handler throws, the observers do not hear of this event.
    primaryHandler.Tell(event);
    // A copy, because an observer may add or remove one.
    for (const Listener& observer : std::array(observers)) observer.Tell(event);
}

void SteamProvider_HostEvent(void*, const ZarnSteamEvent* event) try {
    // A larger record is accepted, since the fields known here come first; a smaller one would be
    // read past its end.
    if (event && event->size >= sizeof(ZarnSteamEvent) && event->type != 0) {
        Dispatch(*event);
    } else {
        Com_DeveloperPrintf("Steam provider discarded an invalid event.\n");
    }
} catch (const EngineError&) {
    if (!handlerError) handlerError = std::current_exception();
}

void SteamProvider_HostLog(void*, int32_t level, const char* text) {
    if (!text || !*text) return;
    switch (level) {
        case kSteamLogDeveloper: return Com_DeveloperPrintf("Steam provider: %s\n", text);
        case kSteamLogInfo: return Com_ConsolePrintf("Steam provider: %s\n", text);
        case kSteamLogWarning: return Com_ConsolePrintf("^3Steam provider warning: %s\n", text);
        // A level that is not known here is printed as an error rather than lost.
        default: return Com_ConsolePrintf("^1Steam provider error: %s\n", text);
    }
}

uint64_t SteamProvider_HostMilliseconds(void*) { return static_cast<int64_t>(Sys_ElapsedMilliseconds()); }

constexpr ZarnSteamHost kHost = {
    .size = sizeof(ZarnSteamHost),
    .abi = ZARN_STEAM_ABI,
    .log = SteamProvider_HostLog,
    .event = SteamProvider_HostEvent,
    .milliseconds = SteamProvider_HostMilliseconds,
};

}  // namespace

const ZarnSteamHost& SteamProvider_HostCallbacks() { return kHost; }

bool SteamProvider_TakeLogonChange() { return std::exchange(logonChanged, false); }

void SteamProvider_RaiseHandlerError() {
    // Emptied before the throw, so that the same error is not raised again at the next call.
    if (handlerError) std::rethrow_exception(std::exchange(handlerError, nullptr));
}

void SteamProvider_SetEventHandler(SteamEventHandler handler, void* userData) { primaryHandler = {handler, userData}; }

bool SteamProvider_AddObserver(SteamEventHandler observer, void* userData) {
    if (!observer) return false;
    // Function and userData together identify an observer. Adding the same pair again succeeds
    // without a second place, so one removal is enough.
    if (std::ranges::count(observers, Listener{observer, userData}) > 0) return true;
    const auto place = std::ranges::find(observers, Listener{});
    if (place == observers.end()) {
        Com_ConsolePrintf("^3Steam provider event observer capacity exhausted.\n");
        return false;
    }
    *place = {observer, userData};
    return true;
}

void SteamProvider_RemoveObserver(SteamEventHandler observer, void* userData) {
    // Frees the place for the next observer. A pair that was not added changes nothing.
    std::ranges::replace(observers, Listener{observer, userData}, Listener{});
}
