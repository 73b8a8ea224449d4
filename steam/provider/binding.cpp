/*
 * Links the provider to the Steam library at run time and turns what was found into capability
 * bits. bindSteamApi writes the looked-up addresses into SteamFlatApi and has to run before the
 * other functions, which only read that table. Static tables pair a bit with the byte offsets of
 * the exports it needs, and the bit is granted when all of those are non-null; client bits can
 * also need interface pointers in ProviderState. Nothing is cached here, so a change in the state
 * shows at the next call.
 */
#include "steam/provider/binding.h"

#include <cstring>
#include <initializer_list>

#include "abi/steam/codes.h"
#include "steam/provider/state.h"

namespace zarn::steam {

namespace {

// The client interfaces that a capability needs.
enum Interface : uint32_t {
    // Single bits, so that a requirement can name several interfaces in one number. A new
    // interface needs a free bit here and its own line in PresentInterfaces; without that line,
    // the capabilities that ask for it are never granted.
    kUser = 1 << 0,
    kFriends = 1 << 1,
    kUtils = 1 << 2,
    kMatchmaking = 1 << 3,
    kUserStats = 1 << 4,
    kServers = 1 << 5,
    kNetworking = 1 << 6,
};

/// A capability bit, and what it needs: interfaces, and exports by their place in SteamFlatApi.
struct Requirement {
    uint64_t capability;
    // Zero means that no interface is needed: the mask test then passes on any state, as for the
    // callbacks row.
    uint32_t interfaces;
    // The list only refers to its elements. The braces of the static tables keep them alive for
    // the whole run, but a list made inside a function and stored here would dangle.
    std::initializer_list<size_t> exports;
};

// Naming the member makes a misspelt export a compile error instead of a bit that is silently
// missing at run time.
#define E(name) offsetof(SteamFlatApi, name)

// A row grants its bit only as a whole: one missing export drops that capability and leaves the
// other rows alone. An export may stand in several rows, as GetFriendPersonaName does for friends
// and lobby data. Code that calls a further export under an existing bit needs it added to the
// row, or the bit no longer tells that the pointer is bound.
const Requirement kClientRequirements[] = {
    {ZARN_STEAM_CAP_IDENTITY,
     kUser | kFriends | kUtils,
     {E(SteamAPI_ISteamUser_GetSteamID), E(SteamAPI_ISteamFriends_GetPersonaName),
      E(SteamAPI_ISteamUtils_GetIPCountry)}},
    {ZARN_STEAM_CAP_OVERLAY,
     kFriends,
     {E(SteamAPI_ISteamFriends_ActivateGameOverlayToWebPage), E(SteamAPI_ISteamFriends_ActivateGameOverlayToUser)}},
    {ZARN_STEAM_CAP_RICH_PRESENCE, kFriends, {E(SteamAPI_ISteamFriends_SetRichPresence)}},
    {ZARN_STEAM_CAP_LOBBIES,
     kMatchmaking,
     {E(SteamAPI_ISteamMatchmaking_CreateLobby), E(SteamAPI_ISteamMatchmaking_JoinLobby),
      E(SteamAPI_ISteamMatchmaking_LeaveLobby), E(SteamAPI_ISteamMatchmaking_SetLobbyGameServer),
      E(SteamAPI_ISteamMatchmaking_InviteUserToLobby), E(SteamAPI_ISteamMatchmaking_SendLobbyChatMsg),
      E(SteamAPI_ISteamMatchmaking_GetLobbyChatEntry)}},
    {ZARN_STEAM_CAP_SERVER_LISTS,
     kServers,
     {E(SteamAPI_ISteamMatchmakingServers_RequestInternetServerList),
      E(SteamAPI_ISteamMatchmakingServers_RequestFavoritesServerList),
      E(SteamAPI_ISteamMatchmakingServers_RequestHistoryServerList),
      E(SteamAPI_ISteamMatchmakingServers_RequestFriendsServerList),
      E(SteamAPI_ISteamMatchmakingServers_RequestLANServerList), E(SteamAPI_ISteamMatchmakingServers_ReleaseRequest),
      E(SteamAPI_ISteamMatchmakingServers_RefreshQuery), E(SteamAPI_ISteamMatchmakingServers_CancelQuery),
      E(SteamAPI_ISteamMatchmakingServers_GetServerDetails)}},
    {ZARN_STEAM_CAP_STATS, kUserStats, {E(SteamAPI_ISteamUserStats_RequestUserStats)}},
    {ZARN_STEAM_CAP_AUTH,
     kUser,
     {E(SteamAPI_ISteamUser_GetAuthSessionTicket), E(SteamAPI_ISteamUser_CancelAuthTicket),
      E(SteamAPI_ISteamUser_BeginAuthSession), E(SteamAPI_ISteamUser_EndAuthSession)}},
    {ZARN_STEAM_CAP_AVATARS,
     kFriends | kUtils,
     {E(SteamAPI_ISteamFriends_GetSmallFriendAvatar), E(SteamAPI_ISteamFriends_GetMediumFriendAvatar),
      E(SteamAPI_ISteamFriends_GetLargeFriendAvatar), E(SteamAPI_ISteamUtils_GetImageSize),
      E(SteamAPI_ISteamUtils_GetImageRGBA)}},
    {ZARN_STEAM_CAP_FRIENDS,
     kFriends,
     {E(SteamAPI_ISteamFriends_GetFriendCount), E(SteamAPI_ISteamFriends_GetFriendByIndex),
      E(SteamAPI_ISteamFriends_GetFriendPersonaName), E(SteamAPI_ISteamFriends_GetFriendPersonaState),
      E(SteamAPI_ISteamFriends_GetFriendRelationship), E(SteamAPI_ISteamFriends_GetFriendRichPresence),
      E(SteamAPI_ISteamFriends_GetFriendGamePlayed)}},
    {ZARN_STEAM_CAP_CALLBACKS, 0, {E(SteamAPI_RegisterCallback), E(SteamAPI_UnregisterCallback)}},
    {ZARN_STEAM_CAP_P2P,
     kNetworking,
     {E(SteamAPI_ISteamNetworking_SendP2PPacket), E(SteamAPI_ISteamNetworking_IsP2PPacketAvailable),
      E(SteamAPI_ISteamNetworking_ReadP2PPacket), E(SteamAPI_ISteamNetworking_AcceptP2PSessionWithUser),
      E(SteamAPI_ISteamNetworking_CloseP2PSessionWithUser)}},
    {ZARN_STEAM_CAP_VOICE,
     kUser | kFriends,
     {E(SteamAPI_ISteamUser_GetSteamID), E(SteamAPI_ISteamFriends_SetInGameVoiceSpeaking),
      E(SteamAPI_ISteamUser_StartVoiceRecording), E(SteamAPI_ISteamUser_StopVoiceRecording),
      E(SteamAPI_ISteamUser_GetVoice), E(SteamAPI_ISteamUser_DecompressVoice),
      E(SteamAPI_ISteamUser_GetVoiceOptimalSampleRate)}},
    {ZARN_STEAM_CAP_STATS_STORE,
     kUserStats,
     {E(SteamAPI_ISteamUserStats_RequestUserStats), E(SteamAPI_ISteamUserStats_GetUserStat),
      E(SteamAPI_ISteamUserStats_GetUserStat0), E(SteamAPI_ISteamUserStats_GetUserAchievementAndUnlockTime),
      E(SteamAPI_ISteamUserStats_GetAchievementDisplayAttribute), E(SteamAPI_ISteamUserStats_SetAchievement),
      E(SteamAPI_ISteamUserStats_StoreStats), E(SteamAPI_ISteamUserStats_ResetAllStats)}},
    {ZARN_STEAM_CAP_LOBBY_DATA,
     kMatchmaking | kFriends,
     {E(SteamAPI_ISteamMatchmaking_GetNumLobbyMembers), E(SteamAPI_ISteamMatchmaking_GetLobbyMemberByIndex),
      E(SteamAPI_ISteamMatchmaking_GetLobbyOwner), E(SteamAPI_ISteamMatchmaking_GetLobbyMemberLimit),
      E(SteamAPI_ISteamMatchmaking_GetLobbyDataCount), E(SteamAPI_ISteamMatchmaking_GetLobbyDataByIndex),
      E(SteamAPI_ISteamMatchmaking_SetLobbyData), E(SteamAPI_ISteamFriends_GetFriendPersonaName),
      E(SteamAPI_ISteamFriends_InviteUserToGame)}},
    {ZARN_STEAM_CAP_FAVORITES,
     kMatchmaking,
     {E(SteamAPI_ISteamMatchmaking_AddFavoriteGame), E(SteamAPI_ISteamMatchmaking_RemoveFavoriteGame)}},
    {ZARN_STEAM_CAP_SERVER_QUERIES,
     kServers,
     {E(SteamAPI_ISteamMatchmakingServers_PingServer), E(SteamAPI_ISteamMatchmakingServers_PlayerDetails),
      E(SteamAPI_ISteamMatchmakingServers_ServerRules), E(SteamAPI_ISteamMatchmakingServers_CancelServerQuery)}},
};

// No interface mask stands beside this list, because providerUgcCapabilities tests activeUgc
// before it looks at the exports.
const std::initializer_list<size_t> kUgcItemExports = {
    E(SteamAPI_ISteamUGC_GetNumSubscribedItems), E(SteamAPI_ISteamUGC_GetSubscribedItems),
    E(SteamAPI_ISteamUGC_GetItemState),          E(SteamAPI_ISteamUGC_GetItemInstallInfo),
    E(SteamAPI_ISteamUGC_GetItemDownloadInfo),   E(SteamAPI_ISteamUGC_DownloadItem),
    E(SteamAPI_ISteamUGC_SubscribeItem),         E(SteamAPI_ISteamUGC_UnsubscribeItem),
};
// A query's answer arrives through a call result, so registering and unregistering one belongs to
// the set. A library that has the item functions but lacks one of these still gets the Workshop
// bit, without the query bit.
const std::initializer_list<size_t> kUgcQueryExports = {
    E(SteamAPI_RegisterCallResult),
    E(SteamAPI_UnregisterCallResult),
    E(SteamAPI_ISteamUGC_CreateQueryAllUGCRequest),
    E(SteamAPI_ISteamUGC_SendQueryUGCRequest),
    E(SteamAPI_ISteamUGC_GetQueryUGCResult),
    E(SteamAPI_ISteamUGC_GetQueryUGCPreviewURL),
    E(SteamAPI_ISteamUGC_ReleaseQueryUGCRequest),
};

// The least a game server needs: starting, stopping, running callbacks, logging on and off, and
// describing itself. The list grants no bit of its own; one absent setter is enough to make
// providerGameServerFunctionsPresent answer false.
const std::initializer_list<size_t> kGameServerCore = {
    E(SteamGameServer_Init),
    E(SteamGameServer_Shutdown),
    E(SteamGameServer_RunCallbacks),
    E(SteamGameServer),
    E(SteamAPI_ISteamGameServer_LogOnAnonymous),
    E(SteamAPI_ISteamGameServer_LogOff),
    E(SteamAPI_ISteamGameServer_SetProduct),
    E(SteamAPI_ISteamGameServer_SetGameDescription),
    E(SteamAPI_ISteamGameServer_SetModDir),
    E(SteamAPI_ISteamGameServer_SetDedicatedServer),
    E(SteamAPI_ISteamGameServer_SetMaxPlayerCount),
    E(SteamAPI_ISteamGameServer_SetServerName),
    E(SteamAPI_ISteamGameServer_SetMapName),
    E(SteamAPI_ISteamGameServer_SetPasswordProtected),
    E(SteamAPI_ISteamGameServer_SetGameTags),
    E(SteamAPI_ISteamGameServer_EnableHeartbeats),
};

/// The game server's capabilities beyond logging on; the interfaces come with the logon.
struct GameServerRequirement {
    uint64_t capability;
    std::initializer_list<size_t> exports;
};
// No interface mask is checked for these rows, so those that use a further interface list its
// accessor as an export, such as SteamGameServerStats. The auth bit is the one the client table
// uses too, but here it depends on the game server's own begin and end calls.
const GameServerRequirement kGameServerRequirements[] = {
    {ZARN_STEAM_CAP_GAME_SERVER_STATS,
     {E(SteamGameServerStats), E(SteamAPI_ISteamGameServerStats_RequestUserStats),
      E(SteamAPI_ISteamGameServerStats_GetUserStat), E(SteamAPI_ISteamGameServerStats_SetUserStat),
      E(SteamAPI_ISteamGameServerStats_GetUserAchievement), E(SteamAPI_ISteamGameServerStats_SetUserAchievement),
      E(SteamAPI_ISteamGameServerStats_StoreUserStats)}},
    {ZARN_STEAM_CAP_AUTH, {E(SteamAPI_ISteamGameServer_BeginAuthSession), E(SteamAPI_ISteamGameServer_EndAuthSession)}},
    {ZARN_STEAM_CAP_GAME_SERVER_P2P,
     {E(SteamGameServerNetworking), E(SteamAPI_ISteamNetworking_SendP2PPacket),
      E(SteamAPI_ISteamNetworking_IsP2PPacketAvailable), E(SteamAPI_ISteamNetworking_ReadP2PPacket),
      E(SteamAPI_ISteamNetworking_AcceptP2PSessionWithUser), E(SteamAPI_ISteamNetworking_CloseP2PSessionWithUser),
      E(SteamAPI_ISteamGameServer_GetSteamID)}},
    {ZARN_STEAM_CAP_GAME_SERVER_PACKETS,
     {E(SteamAPI_ISteamGameServer_HandleIncomingPacket), E(SteamAPI_ISteamGameServer_GetNextOutgoingPacket)}},
    {ZARN_STEAM_CAP_GAME_SERVER_RULES,
     {E(SteamAPI_ISteamGameServer_SetKeyValue), E(SteamAPI_ISteamGameServer_BUpdateUserData),
      E(SteamAPI_ISteamGameServer_GetPublicIP), E(SteamAPI_ISteamGameServer_CreateUnauthenticatedUserConnection),
      E(SteamAPI_ISteamGameServer_SetBotPlayerCount)}},
};

#undef E

using AnyExport = void (*)();

// Copies the pointer's bytes out at the offset, so one function can test members of many different
// function types. The offset must come from offsetof on SteamFlatApi; another value could read
// across two pointers.
bool IsBound(const SteamFlatApi& api, size_t offset) {
    AnyExport function = nullptr;
    std::memcpy(&function, reinterpret_cast<const char*>(&api) + offset, sizeof(function));
    return function != nullptr;
}

// Stops at the first null pointer; an empty list counts as bound.
bool AllBound(const SteamFlatApi& api, std::initializer_list<size_t> exports) {
    for (size_t offset : exports)
        if (!IsBound(api, offset)) return false;
    return true;
}

// Built anew from the interface pointers at each call. With only user and utils set, the result is
// 1 | 4 = 5.
uint32_t PresentInterfaces(const ProviderState& state) {
    uint32_t present = 0;
    if (state.user) present |= kUser;
    if (state.friends) present |= kFriends;
    if (state.utils) present |= kUtils;
    if (state.matchmaking) present |= kMatchmaking;
    if (state.userStats) present |= kUserStats;
    if (state.matchmakingServers) present |= kServers;
    if (state.networking) present |= kNetworking;
    return present;
}

}  // namespace

// Writes each listed slot even when the lookup gives null, so binding again leaves no address of
// an earlier library there. A missing export is not reported here; it stays as a null slot for the
// capability functions to find.
void bindSteamApi(SteamFlatApi& api, void* library, ExportLookup lookup) {
    for (const SteamFlatExport& entry : kSteamFlatExports) {
        void* const address = lookup(library, entry.name);
        // Data and function pointers share a size on every target that loads libraries.
        static_assert(sizeof(address) == sizeof(AnyExport));
        std::memcpy(reinterpret_cast<char*>(&api) + entry.offset, &address, sizeof(address));
    }
}

// The client bit is set whatever else is missing, so a result with that bit alone means that no
// further feature is usable.
uint64_t providerCapabilities(const ProviderState& state) {
    uint64_t capabilities = ZARN_STEAM_CAP_CLIENT;
    const uint32_t present = PresentInterfaces(state);
    for (const Requirement& requirement : kClientRequirements) {
        // All the needed interfaces must be there, not just one. Identity needs 1 | 2 | 4 = 7;
        // with a present mask of 5, 5 & 7 gives 5, so the row is skipped.
        if ((present & requirement.interfaces) != requirement.interfaces) continue;
        if (AllBound(state.api, requirement.exports)) capabilities |= requirement.capability;
    }
    return capabilities | providerUgcCapabilities(state);
}

// The two bits are independent of each other, but without an active interface neither is given,
// even when every export is bound.
uint64_t providerUgcCapabilities(const ProviderState& state) {
    if (!state.activeUgc) return 0;
    uint64_t capabilities = 0;
    if (AllBound(state.api, kUgcItemExports)) capabilities |= ZARN_STEAM_CAP_WORKSHOP;
    if (AllBound(state.api, kUgcQueryExports)) capabilities |= ZARN_STEAM_CAP_UGC_QUERY;
    return capabilities;
}

bool providerGameServerFunctionsPresent(const SteamFlatApi& api) { return AllBound(api, kGameServerCore); }

// Sets the game server bit without testing kGameServerCore, so a caller that relies on the core
// exports has to ask providerGameServerFunctionsPresent as well.
uint64_t providerGameServerCapabilities(const SteamFlatApi& api) {
    uint64_t capabilities = ZARN_STEAM_CAP_GAME_SERVER;
    for (const GameServerRequirement& requirement : kGameServerRequirements)
        if (AllBound(api, requirement.exports)) capabilities |= requirement.capability;
    return capabilities;
}

}  // namespace zarn::steam
