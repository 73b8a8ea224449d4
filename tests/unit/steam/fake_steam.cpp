#include "tests/unit/steam/fake_steam.h"

#include <cstring>

#include "base/text/text.h"
#include "steam/provider/slots.h"
#include "steam/system/native.h"
#include "tests/support/steam_memory/memory_image.h"

namespace {

FakeSteam* fake = nullptr;

void Unexpected() { ADD_FAILURE() << "the provider called an export that the test does not expect"; }

void SetExport(SteamFlatApi& api, size_t offset, void* function) {
    std::memcpy(reinterpret_cast<char*>(&api) + offset, &function, sizeof(function));
}

void* ExportAt(const SteamFlatApi& api, size_t offset) {
    void* function = nullptr;
    std::memcpy(&function, reinterpret_cast<const char*>(&api) + offset, sizeof(function));
    return function;
}

void FillDefaults(SteamFlatApi& api) {
    for (const SteamFlatExport& entry : kSteamFlatExports)
        SetExport(api, entry.offset, reinterpret_cast<void*>(&Unexpected));
    api.SteamAPI_Init = [] { return Fake().initialises; };
    api.SteamAPI_InitSafe = [] { return false; };
    api.SteamAPI_Shutdown = [] {};
    api.SteamAPI_RunCallbacks = [] {};
    api.SteamUser = [] { return FakeInterface<SteamUserInterface>(); };
    api.SteamFriends = [] { return FakeInterface<SteamFriendsInterface>(); };
    api.SteamUtils = [] { return FakeInterface<SteamUtilsInterface>(); };
    api.SteamMatchmaking = [] { return FakeInterface<SteamMatchmakingInterface>(); };
    api.SteamUGC = [] { return FakeInterface<SteamUgcInterface>(); };
    api.SteamUserStats = [] { return FakeInterface<SteamUserStatsInterface>(); };
    api.SteamMatchmakingServers = [] { return FakeInterface<SteamMatchmakingServersInterface>(); };
    api.SteamNetworking = [] { return FakeInterface<SteamNetworkingInterface>(); };
    api.SteamAPI_ISteamUser_BLoggedOn = [](SteamUserInterface*) { return true; };
    api.SteamAPI_ISteamUser_GetSteamID = [](SteamUserInterface*) -> uint64_t { return FakeSteam::kUser; };
    api.SteamAPI_ISteamFriends_GetPersonaName = [](SteamFriendsInterface*) { return "Player"; };
    api.SteamAPI_ISteamUtils_GetIPCountry = [](SteamUtilsInterface*) { return "DE"; };
    api.SteamAPI_ISteamUtils_IsOverlayEnabled = [](SteamUtilsInterface*) { return false; };
    api.SteamAPI_RegisterCallback = [](CallbackBase* callback, int32_t) { Fake().callbacks.push_back(callback); };
    api.SteamAPI_UnregisterCallback = [](CallbackBase* callback) { std::erase(Fake().callbacks, callback); };
    api.SteamAPI_RegisterCallResult = [](CallbackBase* callback, SteamCallHandle call) {
        Fake().callResults.emplace_back(callback, call);
    };
    api.SteamAPI_UnregisterCallResult = [](CallbackBase* callback, SteamCallHandle call) {
        std::erase(Fake().callResults, std::pair(callback, call));
    };
    api.SteamGameServer_Init = [](uint32_t, uint16_t, uint16_t, uint16_t, int32_t, const char*) { return true; };
    api.SteamGameServer_Shutdown = [] {};
    api.SteamGameServer_RunCallbacks = [] {};
    api.SteamGameServer = [] { return FakeInterface<SteamGameServerInterface>(); };
    api.SteamGameServerStats = [] { return FakeInterface<SteamGameServerStatsInterface>(); };
    api.SteamGameServerNetworking = [] { return FakeInterface<SteamNetworkingInterface>(); };
    api.SteamGameServerUGC = [] { return static_cast<SteamUgcInterface*>(nullptr); };
}

}  // namespace

FakeSteam::FakeSteam() { FillDefaults(api); }

void FakeSteam::ServeGames() {
    api.SteamAPI_ISteamGameServer_SetDedicatedServer = [](SteamGameServerInterface*, bool) {};
    api.SteamAPI_ISteamGameServer_SetProduct = [](SteamGameServerInterface*, const char*) {};
    api.SteamAPI_ISteamGameServer_SetGameDescription = [](SteamGameServerInterface*, const char*) {};
    api.SteamAPI_ISteamGameServer_SetModDir = [](SteamGameServerInterface*, const char*) {};
    api.SteamAPI_ISteamGameServer_SetMaxPlayerCount = [](SteamGameServerInterface*, int32_t) {};
    api.SteamAPI_ISteamGameServer_SetBotPlayerCount = [](SteamGameServerInterface*, int32_t) {};
    api.SteamAPI_ISteamGameServer_SetServerName = [](SteamGameServerInterface*, const char*) {};
    api.SteamAPI_ISteamGameServer_SetMapName = [](SteamGameServerInterface*, const char*) {};
    api.SteamAPI_ISteamGameServer_SetPasswordProtected = [](SteamGameServerInterface*, bool) {};
    api.SteamAPI_ISteamGameServer_SetGameTags = [](SteamGameServerInterface*, const char*) {};
    api.SteamAPI_ISteamGameServer_LogOnAnonymous = [](SteamGameServerInterface*) {};
    api.SteamAPI_ISteamGameServer_LogOff = [](SteamGameServerInterface*) {};
    api.SteamAPI_ISteamGameServer_EnableHeartbeats = [](SteamGameServerInterface*, bool) {};
}

CallbackBase* FakeSteam::Registered(int32_t callbackId, uint8_t flags) const {
    for (CallbackBase* callback : callbacks)
        if (callback->callbackId == callbackId && callback->flags == flags) return callback;
    return nullptr;
}

FakeSteam& ResetFakeSteam() {
    if (fake) zarn::steam::stop();
    delete fake;
    fake = new FakeSteam;
    return *fake;
}

FakeSteam& Fake() { return *fake; }

ZarnSteamHost TestHost() {
    ZarnSteamHost host{.size = sizeof(host), .abi = ZARN_STEAM_ABI};
    host.log = [](void*, int32_t, const char* text) { Fake().logs.emplace_back(text); };
    host.event = [](void*, const ZarnSteamEvent* event) { Fake().events.push_back(*event); };
    return host;
}

ZarnSteamStartup TestStartup(uint32_t modeBits, const char* path) {
    ZarnSteamStartup startup{.size = sizeof(startup), .abi = ZARN_STEAM_ABI, .appId = FakeSteam::kAppId};
    startup.modeBits = modeBits;
    B_strncpyz(startup.steamApiPath, path);
    return startup;
}

int32_t StartFake(uint32_t modeBits) {
    const ZarnSteamHost host = TestHost();
    const ZarnSteamStartup startup = TestStartup(modeBits);
    return zarn::steam::start(&host, &startup);
}

namespace zarn::steam {

void* Native_OpenLibrary(const char* path) {
    return fake && fake->present && std::string_view(path) == FakeSteam::kPath ? fake : nullptr;
}

void* Native_FindExport(void* library, const char* name) {
    const FakeSteam& steam = *static_cast<FakeSteam*>(library);
    if (steam.missing.contains(name)) return nullptr;
    for (const SteamFlatExport& entry : kSteamFlatExports)
        if (std::string_view(entry.name) == name) return ExportAt(steam.api, entry.offset);
    return nullptr;
}

void Native_CloseLibrary(void*) {}

bool Native_PathHasRoot(std::string_view path) { return path.starts_with('/'); }

bool Native_HasEnvironment(const char* name) {
    const auto found = fake->environment.find(name);
    return found != fake->environment.end() && !found->second.empty();
}

void Native_SetEnvironment(const char* name, const char* value) {
    if (value) {
        fake->environment[name] = value;
    } else {
        fake->environment.erase(name);
    }
}

int64_t Native_CalendarSeconds() { return fake->now; }

ForeignMemory& Native_ProcessMemory() {
    static MemoryImage image;
    return image;
}

}  // namespace zarn::steam
