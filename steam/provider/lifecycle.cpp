/*
 * Starts, runs and stops the provider: it loads the Steam library, binds its exports, brings up
 * the client API if the host asked for it, and publishes what is available. The shared provider
 * state holds everything between calls, and its library handle tells whether the provider is
 * active. The host calls start first, pump regularly so that Steam can deliver its callbacks, and
 * stop at the end; status may be asked at any time. The game server is not started here but by its
 * own logon, though stop ends it too.
 */
#include <cinttypes>

#include "abi/steam/application.h"
#include "base/text/format.h"
#include "base/text/text.h"
#include "steam/common/texts.h"
#include "steam/provider/binding.h"
#include "steam/provider/callbacks.h"
#include "steam/provider/events.h"
#include "steam/provider/game_server.h"
#include "steam/provider/server_lists.h"
#include "steam/provider/slots.h"
#include "steam/provider/state.h"
#include "steam/provider/workshop.h"
#include "steam/system/native.h"

namespace zarn::steam {

namespace {

constexpr const char* kProviderName = "Zarn-Steam";
constexpr const char* kAppIdVariable = "SteamAppId";
constexpr const char* kGameIdVariable = "SteamGameId";
/// The retail game's application, for which the retail JSON reader is offered; 0 when the build names none.
constexpr uint32_t kRetailAppId = RETAIL_STEAM_APP_NUMBER;

constexpr const char* kLibraryAbsent =
    "The retail Steam API library is absent or could not be loaded; non-Steam fallback is available.";
constexpr const char* kClientUnavailable = "SteamAPI_Init was unavailable; Steam must be running with an active user.";
constexpr const char* kIncompleteInterfaces = "Steam returned an incomplete client interface set.";
constexpr const char* kLoaded = "Loaded the retail Steam API through the Zarn provider ABI.";

constexpr const char* kDetailLoaded = "retail Steam API loaded";
constexpr const char* kDetailInactive = "provider inactive";

bool IsAbsolutePath(std::string_view path) {
    const auto isSlash = [](char c) { return c == '/' || c == '\\'; };
    // A path such as C:\steam passes by its colon and \\host\share by its two leading slashes;
    // anything else is left to the platform's own test.
    if (path.size() >= 2 && (path[1] == ':' || (isSlash(path[0]) && isSlash(path[1])))) return true;
    // Where there are no drives, a root is enough.
    return Native_PathHasRoot(path);
}

bool RecordsAreSound(const ZarnSteamHost* host, const ZarnSteamStartup* startup) {
    // A longer record is accepted, as only the known part is read, but the interface number has to
    // match exactly.
    if (!host || host->size < sizeof(ZarnSteamHost) || host->abi != ZARN_STEAM_ABI) return false;
    if (!startup || startup->size < sizeof(ZarnSteamStartup) || startup->abi != ZARN_STEAM_ABI) return false;
    return IsAbsolutePath(B_FieldText(startup->steamApiPath));
}

void providerRestoreEnvironment() {
    ProviderState& state = Provider();
    // Variables that were there before the start belong to the user or the launcher and must not
    // be removed.
    if (!state.environmentSetByProvider) return;
    Native_SetEnvironment(kAppIdVariable, nullptr);
    Native_SetEnvironment(kGameIdVariable, nullptr);
    state.environmentSetByProvider = false;
}

void SetEnvironmentForSteam(uint32_t appId) {
    // An application id that is already set wins over the host's, and SteamGameId is then left
    // alone as well.
    if (Native_HasEnvironment(kAppIdVariable)) return;
    // The largest id, 4294967295, has ten digits, so it fits with its terminator.
    char text[16];
    B_Format(text, "%" PRIu32, appId);
    Native_SetEnvironment(kAppIdVariable, text);
    Native_SetEnvironment(kGameIdVariable, text);
    Provider().environmentSetByProvider = true;
}

/// Ends a start that went wrong after the library was loaded.
int32_t AbandonStart(int32_t result) {
    Native_CloseLibrary(Provider().library);
    providerRestoreEnvironment();
    // Comes last, because the two steps above read the library handle and the environment flag
    // from the state. The log callback is kept there too, so callers log before they abandon.
    Provider_Reset();
    return result;
}

bool InitialiseClientApi() {
    const SteamFlatApi& api = Provider().api;
    // Without these six exports nothing is initialised, which is why FetchClientInterfaces may
    // call the three accessors directly and uses Fetch for the rest.
    const bool core = api.SteamAPI_Init && api.SteamAPI_Shutdown && api.SteamAPI_RunCallbacks && api.SteamUser &&
                      api.SteamFriends && api.SteamUtils;
    if (!core) return false;
    // The second entry point is tried only when the first has failed and the library has it.
    return api.SteamAPI_Init() || (api.SteamAPI_InitSafe && api.SteamAPI_InitSafe());
}

template <typename Accessor>
auto Fetch(Accessor accessor) -> decltype(accessor()) {
    return accessor ? accessor() : nullptr;
}

void FetchClientInterfaces() {
    ProviderState& state = Provider();
    const SteamFlatApi& api = state.api;
    state.user = api.SteamUser();
    state.friends = api.SteamFriends();
    state.utils = api.SteamUtils();
    state.matchmaking = Fetch(api.SteamMatchmaking);
    state.ugc = Fetch(api.SteamUGC);
    state.userStats = Fetch(api.SteamUserStats);
    state.matchmakingServers = Fetch(api.SteamMatchmakingServers);
    state.networking = Fetch(api.SteamNetworking);
    // The client's interface is the default; the logon of a dedicated game server may replace it,
    // and the logoff puts this one back.
    state.activeUgc = state.ugc;
}

/// Brings the client API up and adds what it offers to the mask; a failure has undone the start.
int32_t StartClientApi() {
    ProviderState& state = Provider();
    if (!InitialiseClientApi()) {
        providerLog(kSteamLogInfo, kClientUnavailable);
        return AbandonStart(ZARN_STEAM_UNAVAILABLE);
    }
    state.clientApiInitialised = true;
    FetchClientInterfaces();
    if (!state.user || !state.friends || !state.utils) {
        providerLog(kSteamLogError, kIncompleteInterfaces);
        // Must run before AbandonStart closes the library, since the function lies inside it.
        state.api.SteamAPI_Shutdown();
        return AbandonStart(ZARN_STEAM_FAILED);
    }
    state.capabilities |= providerCapabilities(state);
    RegisterCallbacks(ClientCallbacks());
    return ZARN_STEAM_OK;
}

}  // namespace

int32_t start(const ZarnSteamHost* host, const ZarnSteamStartup* startup) {
    if (!RecordsAreSound(host, startup)) return ZARN_STEAM_BAD_ARGUMENT;
    ProviderState& state = Provider();
    // A second start succeeds without reading the new records: the first host's callbacks and mode
    // stay in force until stop.
    if (state.library) return ZARN_STEAM_OK;

    // Copied before anything can fail, so that the failures below can already be logged.
    state.host = *host;
    state.modeBits = startup->modeBits;
    state.appId = startup->appId;
    // Steam reads the application id from the environment when it initialises, so the variables
    // must be in place before that.
    SetEnvironmentForSteam(state.appId);

    char path[sizeof(startup->steamApiPath)];
    B_strncpyz(path, B_FieldText(startup->steamApiPath));
    state.library = Native_OpenLibrary(path);
    if (!state.library) {
        providerLog(kSteamLogInfo, kLibraryAbsent);
        providerRestoreEnvironment();
        return ZARN_STEAM_UNAVAILABLE;
    }
    bindSteamApi(state.api, state.library, Native_FindExport);

    if (state.modeBits & kSteamModeClient) {
        const int32_t result = StartClientApi();
        // StartClientApi has already closed the library and restored the environment.
        if (result != ZARN_STEAM_OK) return result;
    }
    // Only offers the functions, provided that the whole required set was found; the server itself
    // waits for gameServerLogOn.
    if ((state.modeBits & kSteamModeGameServer) && providerGameServerFunctionsPresent(state.api))
        state.capabilities |= providerGameServerCapabilities(state.api);
    if (kRetailAppId != 0 && state.appId == kRetailAppId) state.capabilities |= ZARN_STEAM_CAP_RETAIL_JSON;

    Provider_PublishCapabilities(state.capabilities);
    providerLog(kSteamLogInfo, kLoaded);
    providerEmitEvent(ZARN_STEAM_EVENT_PROVIDER_READY, ZARN_STEAM_OK, 0, kProviderName, "provider ready");
    return ZARN_STEAM_OK;
}

void stop() {
    ProviderState& state = Provider();
    if (!state.library) return;
    // Everything that calls into Steam has to finish while the library is loaded, and the game
    // server goes first because its logoff hands the Workshop back to the client's interface.
    gameServerLogOff();
    providerReleaseUgcQuery();
    cancelServerQueries();
    ForgetServerList();
    if (state.clientApiInitialised && state.api.SteamAPI_Shutdown) {
        // Steam holds pointers to these objects, so they are withdrawn before the client API shuts
        // down.
        UnregisterCallbacks(ClientCallbacks());
        state.api.SteamAPI_Shutdown();
    }
    // Sent before the reset, as the host's event callback is part of the state.
    providerEmitEvent(ZARN_STEAM_EVENT_PROVIDER_STOPPED, ZARN_STEAM_OK, 0, kProviderName, "provider stopped");
    Native_CloseLibrary(state.library);
    providerRestoreEnvironment();
    Provider_Reset();
    Provider_PublishCapabilities(0);
}

void pump() {
    ProviderState& state = Provider();
    if (state.clientApiInitialised && state.api.SteamAPI_RunCallbacks) state.api.SteamAPI_RunCallbacks();
    if (state.gameServerRunning && state.api.SteamGameServer_RunCallbacks) state.api.SteamGameServer_RunCallbacks();
    // Waits until both callback runs have returned, so a finished query is not disposed of while
    // Steam may still be calling into it.
    DisposeOfFinishedServerQuery();
}

int32_t status(ZarnSteamStatus* out) {
    if (!out || out->size < sizeof(ZarnSteamStatus)) return ZARN_STEAM_BAD_ARGUMENT;
    // The caller's size may be larger than ours, so it is kept across the clearing.
    const uint32_t size = out->size;
    *out = ZarnSteamStatus{};
    out->size = size;

    const ProviderState& state = Provider();
    const SteamFlatApi& api = state.api;
    out->modeBits = state.modeBits;
    out->capabilities = state.capabilities;
    // Every question below needs both its interface and its export; where either is missing, the
    // field keeps its zero. That is why the record is filled even when the provider is inactive.
    out->loggedOn = state.user && api.SteamAPI_ISteamUser_BLoggedOn && api.SteamAPI_ISteamUser_BLoggedOn(state.user);
    out->overlayEnabled = state.utils && api.SteamAPI_ISteamUtils_IsOverlayEnabled &&
                          api.SteamAPI_ISteamUtils_IsOverlayEnabled(state.utils);
    out->gameServerLoggedOn = state.gameServer && api.SteamAPI_ISteamGameServer_BLoggedOn &&
                              api.SteamAPI_ISteamGameServer_BLoggedOn(state.gameServer);
    if (state.user && api.SteamAPI_ISteamUser_GetSteamID) out->steamId = api.SteamAPI_ISteamUser_GetSteamID(state.user);
    if (state.friends && api.SteamAPI_ISteamFriends_GetPersonaName)
        CopyText(out->personaName, api.SteamAPI_ISteamFriends_GetPersonaName(state.friends));
    if (state.utils && api.SteamAPI_ISteamUtils_GetIPCountry)
        CopyText(out->ipCountry, api.SteamAPI_ISteamUtils_GetIPCountry(state.utils));
    B_strncpyz(out->detail, state.library ? kDetailLoaded : kDetailInactive);
    return state.library ? ZARN_STEAM_OK : ZARN_STEAM_INACTIVE;
}

}  // namespace zarn::steam
