/*
 * Runs the Steam game server for the host: logging on and off, server details, user statistics,
 * auth tickets and sessions, and the packets that travel over the game's own socket.
 * gameServerLogOn creates the interfaces and keeps them in the shared provider state, where the
 * other functions find them until gameServerLogOff clears them. A dedicated server may also take
 * over the active Workshop interface, so both functions keep the callbacks and the published
 * capabilities in step with that switch. Auth tickets come from the client's user interface, while
 * sessions prefer the game server and fall back to the user.
 */
#include "steam/provider/game_server.h"

#include <limits>
#include <string>
#include <string_view>

#include "base/text/text.h"
#include "steam/common/texts.h"
#include "steam/provider/binding.h"
#include "steam/provider/callbacks.h"
#include "steam/provider/events.h"
#include "steam/provider/results.h"
#include "steam/provider/slots.h"
#include "steam/provider/state.h"
#include "steam/provider/workshop.h"

namespace zarn::steam {

namespace {

// Steam takes ticket sizes as signed 32-bit numbers, so anything larger would turn negative in the
// cast.
constexpr uint32_t kMaxTicketSize = 0x7FFFFFFF;
// These three lengths leave out the terminator: a key of 127 characters passes and one of 128 is
// refused.
constexpr size_t kMaxRuleKeyLength = 127;
constexpr size_t kMaxRuleValueLength = 511;
constexpr size_t kMaxPlayerNameLength = 127;
/// What Steam takes for "no limit".
constexpr int32_t kUnlimitedCount = std::numeric_limits<int32_t>::max();

// -1 becomes 2147483647, while 0 stays 0 and so does not mean "no limit".
int32_t SteamCount(int32_t count) { return count < 0 ? kUnlimitedCount : count; }

/// A text of one of our records, terminated within its field.
template <size_t Size>
std::string ConfigText(const char (&field)[Size]) {
    // Returns a copy because Steam wants a terminated string. In calls such as
    // ConfigText(x).c_str() the copy lives until the whole call is over, so the pointer holds for
    // the call but must not be kept.
    return std::string(B_FieldText(field));
}

/// The game server's statistics slots need it running with its statistics interface, a user and a name.
bool StatsReady(uint64_t steamId, const char* name) {
    // Does not look at the export; each caller tests its own beside this.
    const ProviderState& state = Provider();
    return state.gameServerRunning && state.gameServerStats && steamId != 0 && IsText(name);
}

/// The traffic and server-fact slots need the running game server and their export.
template <typename Function>
bool ServerHas(Function function) {
    const ProviderState& state = Provider();
    return state.gameServerRunning && state.gameServer && function != nullptr;
}

/// Asks the running game server for one value, into `out`, which is cleared first; a zero value is a failure.
template <typename Function, typename Value>
int32_t ServerValueInto(Function ask, Value* out) {
    // Cleared before the checks, so the caller reads 0 after a refusal too.
    if (out) *out = 0;
    if (!ServerHas(ask)) return ZARN_STEAM_INACTIVE;
    if (!out) return ZARN_STEAM_BAD_ARGUMENT;
    *out = ask(Provider().gameServer);
    return OkWhen(*out);
}

void UseGameServerWorkshop(bool dedicated) {
    ProviderState& state = Provider();
    // A listen server stays on the client's Workshop interface, and so does a dedicated one whose
    // library offers no interface for game servers.
    SteamUgcInterface* const own = dedicated && state.api.SteamGameServerUGC ? state.api.SteamGameServerUGC() : nullptr;
    if (!own) return;
    // Must come before the switch, while activeUgc still names the interface that was in use until
    // now.
    providerReleaseUgcQuery();
    state.activeUgc = own;
    state.activeUgcIsGameServers = true;
}

void RegisterGameServerCallbacks() {
    RegisterCallbacks(GameServerCallbacks());
    // Reads the flag that UseGameServerWorkshop sets, so it has to run after that.
    if (Provider().activeUgcIsGameServers) RegisterCallbacks(GameServerWorkshopCallbacks());
}

void UnregisterGameServerCallbacks() {
    UnregisterCallbacks(GameServerCallbacks());
    // The flag must still have the value it had at registration. Were it cleared first, the
    // Workshop callbacks would stay registered after the server is gone.
    if (Provider().activeUgcIsGameServers) UnregisterCallbacks(GameServerWorkshopCallbacks());
}

}  // namespace

void providerRefreshUgcCapabilities() {
    ProviderState& state = Provider();
    // Clears just the two Workshop bits and keeps the others, so that the bits for the newly
    // active interface replace the old ones and do not add to them.
    const uint64_t others = state.capabilities & ~(ZARN_STEAM_CAP_WORKSHOP | ZARN_STEAM_CAP_UGC_QUERY);
    Provider_PublishCapabilities(others | providerUgcCapabilities(state));
}

int32_t providerApplyGameServerConfig(const ZarnSteamGameServerConfig* config) {
    const ProviderState& state = Provider();
    SteamGameServerInterface* const server = state.gameServer;
    if (!server || !config || config->size < sizeof(ZarnSteamGameServerConfig)) return ZARN_STEAM_BAD_ARGUMENT;
    // The setters are called without null checks because gameServerLogOn sets the server pointer
    // only after providerGameServerFunctionsPresent has passed. The bot count setter is tested by
    // itself, so it may be missing.
    const SteamFlatApi& api = state.api;
    api.SteamAPI_ISteamGameServer_SetDedicatedServer(server, config->dedicated != 0);
    api.SteamAPI_ISteamGameServer_SetProduct(server, ConfigText(config->product).c_str());
    api.SteamAPI_ISteamGameServer_SetGameDescription(server, ConfigText(config->gameDescription).c_str());
    api.SteamAPI_ISteamGameServer_SetModDir(server, ConfigText(config->modDir).c_str());
    api.SteamAPI_ISteamGameServer_SetMaxPlayerCount(server, SteamCount(config->maxPlayers));
    if (api.SteamAPI_ISteamGameServer_SetBotPlayerCount) api.SteamAPI_ISteamGameServer_SetBotPlayerCount(server, 0);
    api.SteamAPI_ISteamGameServer_SetServerName(server, ConfigText(config->serverName).c_str());
    api.SteamAPI_ISteamGameServer_SetMapName(server, ConfigText(config->mapName).c_str());
    api.SteamAPI_ISteamGameServer_SetPasswordProtected(server, config->passwordProtected != 0);
    api.SteamAPI_ISteamGameServer_SetGameTags(server, ConfigText(config->gameTags).c_str());
    return ZARN_STEAM_OK;
}

int32_t gameServerLogOn(const ZarnSteamGameServerConfig* config) {
    ProviderState& state = Provider();
    const SteamFlatApi& api = state.api;
    if (!config || config->size < sizeof(ZarnSteamGameServerConfig) || config->gamePort == 0 ||
        config->queryPort == 0 || !providerGameServerFunctionsPresent(api))
        return ZARN_STEAM_BAD_ARGUMENT;
    // A second logon does not restart the server: the texts, flags and player limit are applied,
    // but a changed address, port, mode or version has no effect until after a logoff. The result
    // is then that of the apply, not ZARN_STEAM_PENDING.
    if (state.gameServerRunning) return providerApplyGameServerConfig(config);

    if (!api.SteamGameServer_Init(config->ip, config->steamPort, config->gamePort, config->queryPort,
                                  config->serverMode, ConfigText(config->versionString).c_str()))
        return ZARN_STEAM_FAILED;
    state.gameServer = api.SteamGameServer();
    if (!state.gameServer) {
        // Steam has started its side by now, so it must be shut down again; the state still says
        // that no server runs.
        api.SteamGameServer_Shutdown();
        return ZARN_STEAM_FAILED;
    }
    state.gameServerRunning = true;
    // Statistics and networking are optional. A null here makes just the functions that need them
    // refuse, and the logon goes on.
    state.gameServerStats = api.SteamGameServerStats ? api.SteamGameServerStats() : nullptr;
    state.gameServerNetworking = api.SteamGameServerNetworking ? api.SteamGameServerNetworking() : nullptr;

    // The order of these three matters: the choice of Workshop interface decides both which
    // capabilities are published and which callbacks are registered.
    UseGameServerWorkshop(config->dedicated != 0);
    providerRefreshUgcCapabilities();
    RegisterGameServerCallbacks();
    // Product, description and the other facts have to reach Steam before the logon request, which
    // identifies the server by them.
    providerApplyGameServerConfig(config);
    api.SteamAPI_ISteamGameServer_LogOnAnonymous(state.gameServer);
    api.SteamAPI_ISteamGameServer_EnableHeartbeats(state.gameServer, true);

    // The pending result marks this as news of the request alone. Whether Steam accepts the logon
    // is known only later, while callbacks run.
    providerEmitEvent(ZARN_STEAM_EVENT_GAME_SERVER_LOGGED_ON, ZARN_STEAM_PENDING, 0,
                      ConfigText(config->serverName).c_str(), "Steam GameServer logon requested");
    return ZARN_STEAM_PENDING;
}

void gameServerLogOff() {
    ProviderState& state = Provider();
    if (!state.gameServerRunning) return;
    const SteamFlatApi& api = state.api;
    // A query on the client's interface does not depend on the game server and is left alone.
    if (state.activeUgcIsGameServers) providerReleaseUgcQuery();
    // Has to precede the reset of activeUgcIsGameServers below, which decides what is
    // unregistered.
    UnregisterGameServerCallbacks();
    state.activeUgc = state.ugc;
    state.activeUgcIsGameServers = false;
    // Publishes the Workshop bits again, now for the client's interface, or for none when the
    // client API was not started.
    providerRefreshUgcCapabilities();

    if (state.gameServer) {
        if (api.SteamAPI_ISteamGameServer_EnableHeartbeats)
            api.SteamAPI_ISteamGameServer_EnableHeartbeats(state.gameServer, false);
        if (api.SteamAPI_ISteamGameServer_LogOff) api.SteamAPI_ISteamGameServer_LogOff(state.gameServer);
    }
    // Comes after the last call on the server interface, as the shutdown ends the interfaces whose
    // pointers are cleared next.
    if (api.SteamGameServer_Shutdown) api.SteamGameServer_Shutdown();
    state.gameServer = nullptr;
    state.gameServerStats = nullptr;
    state.gameServerNetworking = nullptr;
    state.gameServerRunning = false;
    providerEmitEvent(ZARN_STEAM_EVENT_GAME_SERVER_DISCONNECTED, ZARN_STEAM_OK, 0, nullptr, "Steam GameServer stopped");
}

int32_t gameServerUpdateInfo(const ZarnSteamGameServerConfig* config) {
    if (!Provider().gameServerRunning) return ZARN_STEAM_INACTIVE;
    return providerApplyGameServerConfig(config);
}

int32_t gameServerGetUserStat(uint64_t steamId, const char* name, int32_t* out) {
    if (out) *out = 0;
    const ProviderState& state = Provider();
    const auto get = state.api.SteamAPI_ISteamGameServerStats_GetUserStat;
    if (!StatsReady(steamId, name) || !out || !get) return ZARN_STEAM_BAD_ARGUMENT;
    return OkWhen(get(state.gameServerStats, steamId, name, out));
}

int32_t gameServerSetUserStat(uint64_t steamId, const char* name, int32_t value) {
    const ProviderState& state = Provider();
    const auto set = state.api.SteamAPI_ISteamGameServerStats_SetUserStat;
    if (!StatsReady(steamId, name) || !set) return ZARN_STEAM_BAD_ARGUMENT;
    return OkWhen(set(state.gameServerStats, steamId, name, value));
}

int32_t gameServerGetUserAchievement(uint64_t steamId, const char* name, uint32_t* outAchieved) {
    if (outAchieved) *outAchieved = 0;
    const ProviderState& state = Provider();
    const auto get = state.api.SteamAPI_ISteamGameServerStats_GetUserAchievement;
    if (!StatsReady(steamId, name) || !outAchieved || !get) return ZARN_STEAM_BAD_ARGUMENT;
    // Steam writes a bool, which is one byte, while the caller's value is 32 bits wide; the local
    // keeps the two apart.
    bool achieved = false;
    if (!get(state.gameServerStats, steamId, name, &achieved)) return ZARN_STEAM_FAILED;
    *outAchieved = achieved ? 1 : 0;
    return ZARN_STEAM_OK;
}

int32_t gameServerSetUserAchievement(uint64_t steamId, const char* name) {
    const ProviderState& state = Provider();
    const auto set = state.api.SteamAPI_ISteamGameServerStats_SetUserAchievement;
    if (!StatsReady(steamId, name) || !set) return ZARN_STEAM_BAD_ARGUMENT;
    return OkWhen(set(state.gameServerStats, steamId, name));
}

int32_t gameServerStoreUserStats(uint64_t steamId) {
    const ProviderState& state = Provider();
    const auto store = state.api.SteamAPI_ISteamGameServerStats_StoreUserStats;
    if (!state.gameServerRunning || !state.gameServerStats || steamId == 0 || !store) return ZARN_STEAM_BAD_ARGUMENT;
    // Storing goes on in the background, so an accepted request is pending rather than done.
    return store(state.gameServerStats, steamId) ? ZARN_STEAM_PENDING : ZARN_STEAM_FAILED;
}

int32_t getAuthSessionTicket(void* ticket, uint32_t capacity, uint32_t* outSize, uint32_t* outTicket) {
    if (outSize) *outSize = 0;
    if (outTicket) *outTicket = 0;
    const ProviderState& state = Provider();
    const auto get = state.api.SteamAPI_ISteamUser_GetAuthSessionTicket;
    if (!state.user || !get || !ticket || !outSize || !outTicket || capacity == 0 || capacity > kMaxTicketSize)
        return ZARN_STEAM_BAD_ARGUMENT;
    *outTicket = get(state.user, ticket, static_cast<int32_t>(capacity), outSize);
    // A handle of 0 is no ticket, and a size above the capacity cannot describe what is in the
    // buffer.
    return OkWhen(*outTicket != 0 && *outSize <= capacity);
}

void cancelAuthTicket(uint32_t ticket) {
    const ProviderState& state = Provider();
    const auto cancel = state.api.SteamAPI_ISteamUser_CancelAuthTicket;
    // Handle 0, as left by a failed getAuthSessionTicket, is ignored, so a caller need not test
    // for it.
    if (state.user && cancel && ticket != 0) cancel(state.user, ticket);
}

int32_t beginAuthSession(const void* ticket, uint32_t size, uint64_t steamId) {
    if (!ticket || size == 0 || size > kMaxTicketSize || steamId == 0) return ZARN_STEAM_BAD_ARGUMENT;
    const ProviderState& state = Provider();
    const SteamFlatApi& api = state.api;
    const int32_t length = static_cast<int32_t>(size);
    int32_t result;
    // A running game server comes before the client's user. endAuthSession tests in the same
    // order, and the two must stay alike so that a session is ended on the interface that began
    // it.
    if (state.gameServer && api.SteamAPI_ISteamGameServer_BeginAuthSession) {
        result = api.SteamAPI_ISteamGameServer_BeginAuthSession(state.gameServer, ticket, length, steamId);
    } else if (state.user && api.SteamAPI_ISteamUser_BeginAuthSession) {
        result = api.SteamAPI_ISteamUser_BeginAuthSession(state.user, ticket, length, steamId);
    } else {
        return ZARN_STEAM_FAILED;
    }
    // Steam has accepted the ticket for checking at this point; its verdict on the user arrives
    // later through a callback.
    return result == kSteamBeginAuthOk ? ZARN_STEAM_PENDING : ZARN_STEAM_FAILED;
}

void endAuthSession(uint64_t steamId) {
    if (steamId == 0) return;
    const ProviderState& state = Provider();
    const SteamFlatApi& api = state.api;
    if (state.gameServer && api.SteamAPI_ISteamGameServer_EndAuthSession) {
        api.SteamAPI_ISteamGameServer_EndAuthSession(state.gameServer, steamId);
    } else if (state.user && api.SteamAPI_ISteamUser_EndAuthSession) {
        api.SteamAPI_ISteamUser_EndAuthSession(state.user, steamId);
    }
}

int32_t gameServerSteamId(uint64_t* out) {
    if (!out) return ZARN_STEAM_BAD_ARGUMENT;
    *out = 0;
    const ProviderState& state = Provider();
    if (!ServerHas(state.api.SteamAPI_ISteamGameServer_GetSteamID)) return ZARN_STEAM_INACTIVE;
    *out = state.api.SteamAPI_ISteamGameServer_GetSteamID(state.gameServer);
    // The server has no id until its logon completes, so 0 means "ask again" here and not a
    // failure as in ServerValueInto.
    return *out ? ZARN_STEAM_OK : ZARN_STEAM_PENDING;
}

int32_t gameServerHandleIncomingPacket(const void* data, uint32_t size, uint32_t ip, uint16_t port) {
    const ProviderState& state = Provider();
    const auto handle = state.api.SteamAPI_ISteamGameServer_HandleIncomingPacket;
    if (!ServerHas(handle)) return ZARN_STEAM_INACTIVE;
    if (!data || size == 0 || size > kSteamMaxPacketSize || port == 0) return ZARN_STEAM_BAD_ARGUMENT;
    return OkWhen(handle(state.gameServer, data, static_cast<int32_t>(size), ip, port));
}

int32_t gameServerGetNextOutgoingPacket(void* data, uint32_t capacity, uint32_t* outSize, uint32_t* outIp,
                                        uint16_t* outPort) {
    if (outSize) *outSize = 0;
    if (outIp) *outIp = 0;
    if (outPort) *outPort = 0;
    const ProviderState& state = Provider();
    const auto next = state.api.SteamAPI_ISteamGameServer_GetNextOutgoingPacket;
    if (!ServerHas(next)) return ZARN_STEAM_INACTIVE;
    if (!data || !outSize || !outIp || !outPort || capacity == 0 || capacity > kSteamMaxPacketSize)
        return ZARN_STEAM_BAD_ARGUMENT;
    // Steam fills the data, address and port itself and returns the length. A result of 0 is still
    // ZARN_STEAM_OK and means that nothing is waiting, so a caller can drain the queue by calling
    // until outSize is 0.
    const int32_t size = next(state.gameServer, data, static_cast<int32_t>(capacity), outIp, outPort);
    // An impossible length also makes the address doubtful, so both parts of it are cleared and
    // the caller cannot send to it by mistake.
    if (size < 0 || static_cast<uint32_t>(size) > capacity) {
        *outIp = 0;
        *outPort = 0;
        return ZARN_STEAM_FAILED;
    }
    *outSize = static_cast<uint32_t>(size);
    return ZARN_STEAM_OK;
}

int32_t gameServerSetKeyValue(const char* key, const char* value) {
    const ProviderState& state = Provider();
    const auto set = state.api.SteamAPI_ISteamGameServer_SetKeyValue;
    if (!ServerHas(set)) return ZARN_STEAM_INACTIVE;
    // The value may be empty but not null.
    if (!IsText(key) || !value || std::string_view(key).size() > kMaxRuleKeyLength ||
        std::string_view(value).size() > kMaxRuleValueLength)
        return ZARN_STEAM_BAD_ARGUMENT;
    set(state.gameServer, key, value);
    return ZARN_STEAM_OK;
}

int32_t gameServerUpdateUserData(uint64_t steamId, const char* name, uint32_t score) {
    const ProviderState& state = Provider();
    const auto update = state.api.SteamAPI_ISteamGameServer_BUpdateUserData;
    if (!ServerHas(update)) return ZARN_STEAM_INACTIVE;
    // Unlike the names of statistics, a player's name may be empty; only null and names above 127
    // characters are refused.
    if (steamId == 0 || !name || std::string_view(name).size() > kMaxPlayerNameLength) return ZARN_STEAM_BAD_ARGUMENT;
    return OkWhen(update(state.gameServer, steamId, name, score));
}

int32_t gameServerPublicIp(uint32_t* out) {
    return ServerValueInto(Provider().api.SteamAPI_ISteamGameServer_GetPublicIP, out);
}

int32_t gameServerCreateUnauthenticatedUser(uint64_t* out) {
    return ServerValueInto(Provider().api.SteamAPI_ISteamGameServer_CreateUnauthenticatedUserConnection, out);
}

int32_t gameServerSetBotPlayerCount(int32_t count) {
    const ProviderState& state = Provider();
    const auto set = state.api.SteamAPI_ISteamGameServer_SetBotPlayerCount;
    if (!ServerHas(set)) return ZARN_STEAM_INACTIVE;
    set(state.gameServer, SteamCount(count));
    return ZARN_STEAM_OK;
}

}  // namespace zarn::steam
