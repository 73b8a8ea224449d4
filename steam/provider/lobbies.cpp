/*
 * Wraps Steam's lobby calls and the game invite in functions that answer with ZARN_STEAM codes.
 * Each one checks that the interface, the library export and its arguments are there before it
 * calls Steam. The calls share currentLobby: joinLobby sets it, leaveLobby clears it, and calls
 * that go through LobbyOrCurrent fall back on it when they are given id 0. The two list readers
 * take an explicit lobby id, and a caller can use them first to learn the count and then to fetch
 * the records.
 */
#include <cstring>
#include <string_view>

#include "base/text/text.h"
#include "steam/common/texts.h"
#include "steam/provider/events.h"
#include "steam/provider/slots.h"
#include "steam/provider/state.h"

namespace zarn::steam {

namespace {

// Bounds what Steam may report before the count is trusted as a loop limit. A negative count fails
// the same test, since -1 becomes 4294967295 once cast to unsigned.
constexpr uint32_t kMaxEntries = 4096;
// This and the two lengths below leave out the terminator: a key of 127 characters passes, one of
// 128 is refused.
constexpr size_t kMaxKeyLength = 127;
constexpr size_t kMaxValueLength = 511;
constexpr size_t kMaxConnectLength = 511;
// The largest int32_t, because the size is cast to that type for Steam; 0x80000000 would arrive
// there as a negative number.
constexpr uint32_t kMaxChatMessageSize = 0x7FFFFFFF;

/// 0 stands for the lobby that the user is in.
uint64_t LobbyOrCurrent(uint64_t lobbyId) { return lobbyId ? lobbyId : Provider().currentLobby; }

SteamMatchmakingInterface* Matchmaking() { return Provider().matchmaking; }

}  // namespace

int32_t createLobby(int32_t lobbyType, int32_t maxMembers) {
    const auto create = Provider().api.SteamAPI_ISteamMatchmaking_CreateLobby;
    if (!Matchmaking() || !create || maxMembers <= 0) return ZARN_STEAM_BAD_ARGUMENT;
    // Steam returns a call handle at once and the lobby itself later, so a handle means pending
    // and 0 means that the request did not start.
    return create(Matchmaking(), lobbyType, maxMembers) ? ZARN_STEAM_PENDING : ZARN_STEAM_FAILED;
}

int32_t joinLobby(uint64_t lobbyId) {
    const auto join = Provider().api.SteamAPI_ISteamMatchmaking_JoinLobby;
    if (!Matchmaking() || !join || lobbyId == 0) return ZARN_STEAM_BAD_ARGUMENT;
    if (!join(Matchmaking(), lobbyId)) return ZARN_STEAM_FAILED;
    // The lobby counts as current from the accepted request on, so a call with id 0 reaches it
    // while the answer is still pending.
    Provider().currentLobby = lobbyId;
    return ZARN_STEAM_PENDING;
}

int32_t leaveLobby(uint64_t lobbyId) {
    ProviderState& state = Provider();
    const auto leave = state.api.SteamAPI_ISteamMatchmaking_LeaveLobby;
    // Resolved before the check, so id 0 is a bad argument only when there is no current lobby
    // either.
    const uint64_t lobby = LobbyOrCurrent(lobbyId);
    if (!Matchmaking() || !leave || lobby == 0) return ZARN_STEAM_BAD_ARGUMENT;
    leave(Matchmaking(), lobby);
    // Compares the resolved id, so both 0 and the explicit id clear the current lobby, while
    // leaving some other lobby keeps it.
    if (lobby == state.currentLobby) state.currentLobby = 0;
    // Steam's leave call has no result to wait for, so the event is raised here, after the state
    // is up to date.
    providerEmitEvent(ZARN_STEAM_EVENT_LOBBY_LEFT, ZARN_STEAM_OK, lobby, nullptr, nullptr);
    return ZARN_STEAM_OK;
}

int32_t setLobbyGameServer(uint64_t lobbyId, uint32_t ip, uint16_t port, uint64_t serverSteamId) {
    const auto set = Provider().api.SteamAPI_ISteamMatchmaking_SetLobbyGameServer;
    const uint64_t lobby = LobbyOrCurrent(lobbyId);
    // Only the port must be set; ip and serverSteamId are handed to Steam as they are, zero
    // included.
    if (!Matchmaking() || !set || lobby == 0 || port == 0) return ZARN_STEAM_BAD_ARGUMENT;
    set(Matchmaking(), lobby, ip, port, serverSteamId);
    return ZARN_STEAM_OK;
}

int32_t inviteUserToLobby(uint64_t lobbyId, uint64_t invitee) {
    const auto invite = Provider().api.SteamAPI_ISteamMatchmaking_InviteUserToLobby;
    const uint64_t lobby = LobbyOrCurrent(lobbyId);
    if (!Matchmaking() || !invite || lobby == 0 || invitee == 0) return ZARN_STEAM_BAD_ARGUMENT;
    return invite(Matchmaking(), lobby, invitee) ? ZARN_STEAM_OK : ZARN_STEAM_FAILED;
}

int32_t sendLobbyChatMessage(uint64_t lobbyId, const void* data, uint32_t size) {
    const auto send = Provider().api.SteamAPI_ISteamMatchmaking_SendLobbyChatMsg;
    const uint64_t lobby = LobbyOrCurrent(lobbyId);
    if (!Matchmaking() || !send || lobby == 0 || !data || size == 0 || size > kMaxChatMessageSize)
        return ZARN_STEAM_BAD_ARGUMENT;
    return send(Matchmaking(), lobby, data, static_cast<int32_t>(size)) ? ZARN_STEAM_OK : ZARN_STEAM_FAILED;
}

int32_t getLobbyMembers(uint64_t lobbyId, ZarnSteamLobbyMember* records, uint32_t capacity, uint32_t* outCount,
                        uint64_t* outOwner, int32_t* outLimit) {
    // Cleared before any check, so a refused or failed call leaves zeros in whichever outputs were
    // given.
    if (outCount) *outCount = 0;
    if (outOwner) *outOwner = 0;
    if (outLimit) *outLimit = 0;
    const ProviderState& state = Provider();
    const SteamFlatApi& api = state.api;
    // Id 0 is refused here and not replaced by the current lobby.
    if (!Matchmaking() || !state.friends || lobbyId == 0 || !outCount || !outOwner || !outLimit ||
        !api.SteamAPI_ISteamMatchmaking_GetNumLobbyMembers || !api.SteamAPI_ISteamMatchmaking_GetLobbyMemberByIndex ||
        !api.SteamAPI_ISteamMatchmaking_GetLobbyOwner || !api.SteamAPI_ISteamMatchmaking_GetLobbyMemberLimit ||
        !api.SteamAPI_ISteamFriends_GetFriendPersonaName)
        return ZARN_STEAM_BAD_ARGUMENT;

    const uint32_t count =
        static_cast<uint32_t>(api.SteamAPI_ISteamMatchmaking_GetNumLobbyMembers(Matchmaking(), lobbyId));
    const int32_t limit = api.SteamAPI_ISteamMatchmaking_GetLobbyMemberLimit(Matchmaking(), lobbyId);
    // Tested before the outputs are filled, so they stay zero on failure.
    if (count > kMaxEntries || limit < 0) return ZARN_STEAM_FAILED;
    *outCount = count;
    *outOwner = api.SteamAPI_ISteamMatchmaking_GetLobbyOwner(Matchmaking(), lobbyId);
    *outLimit = limit;
    if (count == 0) return ZARN_STEAM_OK;
    // The outputs are already set, so the caller can size its buffer and call again: 5 members
    // with room for 4 give a count of 5 and no record written.
    if (!records || capacity < count) return ZARN_STEAM_BUFFER_TOO_SMALL;

    for (uint32_t index = 0; index < count; ++index) {
        ZarnSteamLobbyMember& record = records[index];
        // Resets every other field, so a member without an id or a name does not show what the
        // caller's buffer held before.
        record = ZarnSteamLobbyMember{.size = sizeof(record)};
        record.steamId =
            api.SteamAPI_ISteamMatchmaking_GetLobbyMemberByIndex(Matchmaking(), lobbyId, static_cast<int32_t>(index));
        // The empty record keeps its place, so the count already reported still matches the array.
        if (record.steamId == 0) continue;
        const char* const name = api.SteamAPI_ISteamFriends_GetFriendPersonaName(state.friends, record.steamId);
        if (name) B_strncpyz(record.name, name);
    }
    return ZARN_STEAM_OK;
}

int32_t getLobbyData(uint64_t lobbyId, ZarnSteamLobbyData* records, uint32_t capacity, uint32_t* outCount) {
    if (outCount) *outCount = 0;
    const SteamFlatApi& api = Provider().api;
    const auto countData = api.SteamAPI_ISteamMatchmaking_GetLobbyDataCount;
    const auto dataAt = api.SteamAPI_ISteamMatchmaking_GetLobbyDataByIndex;
    if (!Matchmaking() || !countData || !dataAt || lobbyId == 0 || !outCount) return ZARN_STEAM_BAD_ARGUMENT;

    const uint32_t count = static_cast<uint32_t>(countData(Matchmaking(), lobbyId));
    if (count > kMaxEntries) return ZARN_STEAM_FAILED;
    *outCount = count;
    if (count == 0) return ZARN_STEAM_OK;
    if (!records || capacity < count) return ZARN_STEAM_BUFFER_TOO_SMALL;

    // Entries that Steam cannot deliver are skipped and later ones move up: if index 1 of 3 fails,
    // indexes 0 and 2 land in records 0 and 1, and the count becomes 2.
    uint32_t appended = 0;
    for (uint32_t index = 0; index < count; ++index) {
        // Read into a local entry, so a failed read leaves the caller's record untouched.
        ZarnSteamLobbyData entry{.size = sizeof(entry)};
        if (!dataAt(Matchmaking(), lobbyId, static_cast<int32_t>(index), entry.key, sizeof(entry.key), entry.value,
                    sizeof(entry.value)))
            continue;
        // Forces an end on both texts, whatever Steam wrote into the last byte.
        entry.key[sizeof(entry.key) - 1] = '\0';
        entry.value[sizeof(entry.value) - 1] = '\0';
        records[appended++] = entry;
    }
    *outCount = appended;
    return ZARN_STEAM_OK;
}

int32_t setLobbyData(uint64_t lobbyId, const char* key, const char* value) {
    const auto set = Provider().api.SteamAPI_ISteamMatchmaking_SetLobbyData;
    // The value only has to be non-null, so an empty one goes through to Steam. This test must
    // stay ahead of the length test, because string_view reads through the pointer.
    if (!Matchmaking() || !set || lobbyId == 0 || !IsText(key) || !value) return ZARN_STEAM_BAD_ARGUMENT;
    if (std::string_view(key).size() > kMaxKeyLength || std::string_view(value).size() > kMaxValueLength)
        return ZARN_STEAM_BAD_ARGUMENT;
    return set(Matchmaking(), lobbyId, key, value) ? ZARN_STEAM_OK : ZARN_STEAM_FAILED;
}

int32_t inviteUserToGame(uint64_t friendId, const char* connect) {
    const ProviderState& state = Provider();
    const auto invite = state.api.SteamAPI_ISteamFriends_InviteUserToGame;
    // Goes through the friends interface, so it works without a matchmaking interface or a lobby.
    if (!state.friends || !invite || friendId == 0 || !IsText(connect) ||
        std::string_view(connect).size() > kMaxConnectLength)
        return ZARN_STEAM_BAD_ARGUMENT;
    return invite(state.friends, friendId, connect) ? ZARN_STEAM_OK : ZARN_STEAM_FAILED;
}

}  // namespace zarn::steam
