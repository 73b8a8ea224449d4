/*
 * Answers the table's statistics and achievement calls by forwarding them to Steam's flat exports
 * on the interfaces held in the shared state. Each call clears the outputs it was given, checks
 * its export, interface and arguments, and only then calls Steam. The client calls share one
 * readiness test, while requestUserStats chooses between the game server and the client by itself.
 */
#include "base/text/text.h"
#include "steam/common/texts.h"
#include "steam/provider/results.h"
#include "steam/provider/slots.h"
#include "steam/provider/state.h"

namespace zarn::steam {

namespace {

/// The client's statistics: the client API was started, the interface is there and so is the export.
template <typename Function>
bool ClientStatsReady(Function function) {
    const ProviderState& state = Provider();
    return state.clientApiInitialised && state.userStats && function != nullptr;
}

/// One of the user's statistics, into `out`, which is cleared first.
template <typename Function, typename Value>
int32_t UserStatInto(Function get, uint64_t steamId, const char* name, Value* out) {
    // Cleared before the checks, so that a caller who ignores the result reads zero and not an old
    // value.
    if (out) *out = 0;
    if (!ClientStatsReady(get) || steamId == 0 || !IsText(name) || !out) return ZARN_STEAM_BAD_ARGUMENT;
    return OkWhen(get(Provider().userStats, steamId, name, out));
}

}  // namespace

int32_t requestUserStats(uint64_t steamId) {
    const ProviderState& state = Provider();
    const SteamFlatApi& api = state.api;
    if (steamId == 0) return ZARN_STEAM_BAD_ARGUMENT;
    // The game server's statistics come first; the client is asked only when the server is not
    // running or lacks its interface or export.
    if (state.gameServerRunning && state.gameServerStats && api.SteamAPI_ISteamGameServerStats_RequestUserStats)
        return PendingWhen(api.SteamAPI_ISteamGameServerStats_RequestUserStats(state.gameServerStats, steamId));
    if (state.userStats && api.SteamAPI_ISteamUserStats_RequestUserStats)
        return PendingWhen(api.SteamAPI_ISteamUserStats_RequestUserStats(state.userStats, steamId));
    return ZARN_STEAM_BAD_ARGUMENT;
}

// Asks the client's interface even while a game server runs, where requestUserStats would pick the
// server's.
int32_t requestClientUserStats(uint64_t steamId) {
    const ProviderState& state = Provider();
    const auto request = state.api.SteamAPI_ISteamUserStats_RequestUserStats;
    if (!ClientStatsReady(request) || steamId == 0) return ZARN_STEAM_BAD_ARGUMENT;
    return PendingWhen(request(state.userStats, steamId));
}

int32_t getUserStatInt(uint64_t steamId, const char* name, int32_t* out) {
    return UserStatInto(Provider().api.SteamAPI_ISteamUserStats_GetUserStat, steamId, name, out);
}

int32_t getUserStatFloat(uint64_t steamId, const char* name, float* out) {
    // This export writes a float and the one above an int32_t; each must match the type of `out`.
    return UserStatInto(Provider().api.SteamAPI_ISteamUserStats_GetUserStat0, steamId, name, out);
}

int32_t getUserAchievement(uint64_t steamId, const char* name, uint32_t* outAchieved, uint32_t* outUnlockTime) {
    if (outAchieved) *outAchieved = 0;
    if (outUnlockTime) *outUnlockTime = 0;
    const ProviderState& state = Provider();
    const auto get = state.api.SteamAPI_ISteamUserStats_GetUserAchievementAndUnlockTime;
    if (!ClientStatsReady(get) || steamId == 0 || !IsText(name) || !outAchieved || !outUnlockTime)
        return ZARN_STEAM_BAD_ARGUMENT;
    // Steam writes a bool and the host expects a 32-bit word, so the flag passes through a local.
    // A failed call leaves *outAchieved at 0.
    bool achieved = false;
    if (!get(state.userStats, steamId, name, &achieved, outUnlockTime)) return ZARN_STEAM_FAILED;
    *outAchieved = achieved ? 1 : 0;
    return ZARN_STEAM_OK;
}

int32_t getAchievementDisplayAttribute(const char* name, const char* key, char* out, uint32_t capacity) {
    if (out && capacity) *out = '\0';
    const ProviderState& state = Provider();
    const auto get = state.api.SteamAPI_ISteamUserStats_GetAchievementDisplayAttribute;
    // A capacity of 1 has room for the terminator alone, so it is refused as well.
    if (!ClientStatsReady(get) || !IsText(name) || !IsText(key) || !out || capacity <= 1)
        return ZARN_STEAM_BAD_ARGUMENT;
    const char* const text = get(state.userStats, name, key);
    if (!text) return ZARN_STEAM_FAILED;
    // The host gets its own copy and never holds the pointer that Steam returned.
    B_strncpyz(std::span(out, capacity), text);
    return ZARN_STEAM_OK;
}

int32_t setAchievement(const char* name) {
    const ProviderState& state = Provider();
    const auto set = state.api.SteamAPI_ISteamUserStats_SetAchievement;
    if (!ClientStatsReady(set) || !IsText(name)) return ZARN_STEAM_BAD_ARGUMENT;
    return OkWhen(set(state.userStats, name));
}

int32_t storeStats() {
    const ProviderState& state = Provider();
    const auto store = state.api.SteamAPI_ISteamUserStats_StoreStats;
    // There is no argument to blame here, so an unready client is reported as inactive.
    if (!ClientStatsReady(store)) return ZARN_STEAM_INACTIVE;
    // Steam has only accepted the request at this point; the outcome of the upload comes later.
    return store(state.userStats) ? ZARN_STEAM_PENDING : ZARN_STEAM_FAILED;
}

int32_t resetAllStats(int32_t achievementsToo) {
    const ProviderState& state = Provider();
    const auto reset = state.api.SteamAPI_ISteamUserStats_ResetAllStats;
    if (!ClientStatsReady(reset)) return ZARN_STEAM_INACTIVE;
    // Any nonzero value resets the achievements along with the statistics.
    return OkWhen(reset(state.userStats, achievementsToo != 0));
}

}  // namespace zarn::steam
