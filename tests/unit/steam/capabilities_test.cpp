/*
 * Checks which capability bits the provider offers, given the exports its Steam library has, the
 * modes it was started in and the interface in use. kNeeds restates the contract as a list of bits
 * and the exports each one needs, and ExpectedWithout turns it into the mask for one missing
 * export. The first test removes the known exports one at a time, restarts on a fresh fake and
 * compares the provider's mask with that one. The others cover the start modes, the Workshop bits
 * that change with a game server logon, and the layout of the table itself.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "steam/provider/table.h"
#include "tests/unit/steam/provider_fixture.h"

namespace {

/// A capability and every export that it needs, accessors among them, as the provider's contract lists them.
struct Need {
    uint64_t bit;
    // An empty list means that the bit has no needs beyond the client core, which the test handles
    // apart from this table.
    std::vector<std::string> exports;
};

// Without any one of these the client cannot start at all, so the test expects an unavailable
// provider with no bits and does not consult kNeeds.
const std::vector<std::string> kClientCore = {"SteamAPI_Init", "SteamAPI_Shutdown", "SteamAPI_RunCallbacks",
                                              "SteamUser",     "SteamFriends",      "SteamUtils"};

// Every game server capability includes this list, so losing a single one of these exports drops
// all the game server entries of kNeeds. The client's bits stay.
const std::vector<std::string> kGameServerCore = {
    "SteamGameServer_Init",
    "SteamGameServer_Shutdown",
    "SteamGameServer_RunCallbacks",
    "SteamGameServer",
    "SteamAPI_ISteamGameServer_LogOnAnonymous",
    "SteamAPI_ISteamGameServer_LogOff",
    "SteamAPI_ISteamGameServer_SetProduct",
    "SteamAPI_ISteamGameServer_SetGameDescription",
    "SteamAPI_ISteamGameServer_SetModDir",
    "SteamAPI_ISteamGameServer_SetDedicatedServer",
    "SteamAPI_ISteamGameServer_SetMaxPlayerCount",
    "SteamAPI_ISteamGameServer_SetServerName",
    "SteamAPI_ISteamGameServer_SetMapName",
    "SteamAPI_ISteamGameServer_SetPasswordProtected",
    "SteamAPI_ISteamGameServer_SetGameTags",
    "SteamAPI_ISteamGameServer_EnableHeartbeats",
};

// Takes its list by value, so appending changes the copy and not the caller's list.
std::vector<std::string> WithGameServerCore(std::vector<std::string> exports) {
    exports.insert(exports.end(), kGameServerCore.begin(), kGameServerCore.end());
    return exports;
}

// Shared by the client's and the game server's P2P entries, which differ in the accessor that they
// add. A missing SendP2PPacket therefore costs both bits, a missing SteamNetworking only the
// client's.
const std::vector<std::string> kP2P = {
    "SteamAPI_ISteamNetworking_SendP2PPacket", "SteamAPI_ISteamNetworking_IsP2PPacketAvailable",
    "SteamAPI_ISteamNetworking_ReadP2PPacket", "SteamAPI_ISteamNetworking_AcceptP2PSessionWithUser",
    "SteamAPI_ISteamNetworking_CloseP2PSessionWithUser"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// This list is built from kGameServerCore and kP2P, and objects in one source file are initialized
// in the order of their definitions, so both must stay above it. ZARN_STEAM_CAP_AUTH appears
// twice, once for the client and once for the game server, and either entry is enough to keep the
// bit.
const std::vector<Need> kNeeds = {
    {ZARN_STEAM_CAP_CLIENT, {}},
    {ZARN_STEAM_CAP_IDENTITY,
     {"SteamAPI_ISteamUser_GetSteamID", "SteamAPI_ISteamFriends_GetPersonaName", "SteamAPI_ISteamUtils_GetIPCountry"}},
    {ZARN_STEAM_CAP_OVERLAY,
     {"SteamAPI_ISteamFriends_ActivateGameOverlayToWebPage", "SteamAPI_ISteamFriends_ActivateGameOverlayToUser"}},
    {ZARN_STEAM_CAP_RICH_PRESENCE, {"SteamAPI_ISteamFriends_SetRichPresence"}},
    {ZARN_STEAM_CAP_LOBBIES,
     {"SteamMatchmaking", "SteamAPI_ISteamMatchmaking_CreateLobby", "SteamAPI_ISteamMatchmaking_JoinLobby",
      "SteamAPI_ISteamMatchmaking_LeaveLobby", "SteamAPI_ISteamMatchmaking_SetLobbyGameServer",
      "SteamAPI_ISteamMatchmaking_InviteUserToLobby", "SteamAPI_ISteamMatchmaking_SendLobbyChatMsg",
      "SteamAPI_ISteamMatchmaking_GetLobbyChatEntry"}},
    {ZARN_STEAM_CAP_SERVER_LISTS,
     {"SteamMatchmakingServers", "SteamAPI_ISteamMatchmakingServers_RequestInternetServerList",
      "SteamAPI_ISteamMatchmakingServers_RequestFavoritesServerList",
      "SteamAPI_ISteamMatchmakingServers_RequestHistoryServerList",
      "SteamAPI_ISteamMatchmakingServers_RequestFriendsServerList",
      "SteamAPI_ISteamMatchmakingServers_RequestLANServerList", "SteamAPI_ISteamMatchmakingServers_ReleaseRequest",
      "SteamAPI_ISteamMatchmakingServers_RefreshQuery", "SteamAPI_ISteamMatchmakingServers_CancelQuery",
      "SteamAPI_ISteamMatchmakingServers_GetServerDetails"}},
    {ZARN_STEAM_CAP_WORKSHOP,
     {"SteamUGC", "SteamAPI_ISteamUGC_GetNumSubscribedItems", "SteamAPI_ISteamUGC_GetSubscribedItems",
      "SteamAPI_ISteamUGC_GetItemState", "SteamAPI_ISteamUGC_GetItemInstallInfo",
      "SteamAPI_ISteamUGC_GetItemDownloadInfo", "SteamAPI_ISteamUGC_DownloadItem", "SteamAPI_ISteamUGC_SubscribeItem",
      "SteamAPI_ISteamUGC_UnsubscribeItem"}},
    {ZARN_STEAM_CAP_UGC_QUERY,
     {"SteamUGC", "SteamAPI_RegisterCallResult", "SteamAPI_UnregisterCallResult",
      "SteamAPI_ISteamUGC_CreateQueryAllUGCRequest", "SteamAPI_ISteamUGC_SendQueryUGCRequest",
      "SteamAPI_ISteamUGC_GetQueryUGCResult", "SteamAPI_ISteamUGC_GetQueryUGCPreviewURL",
      "SteamAPI_ISteamUGC_ReleaseQueryUGCRequest"}},
    {ZARN_STEAM_CAP_STATS, {"SteamUserStats", "SteamAPI_ISteamUserStats_RequestUserStats"}},
    {ZARN_STEAM_CAP_AUTH,
     {"SteamAPI_ISteamUser_GetAuthSessionTicket", "SteamAPI_ISteamUser_CancelAuthTicket",
      "SteamAPI_ISteamUser_BeginAuthSession", "SteamAPI_ISteamUser_EndAuthSession"}},
    {ZARN_STEAM_CAP_AVATARS,
     {"SteamAPI_ISteamFriends_GetSmallFriendAvatar", "SteamAPI_ISteamFriends_GetMediumFriendAvatar",
      "SteamAPI_ISteamFriends_GetLargeFriendAvatar", "SteamAPI_ISteamUtils_GetImageSize",
      "SteamAPI_ISteamUtils_GetImageRGBA"}},
    {ZARN_STEAM_CAP_FRIENDS,
     {"SteamAPI_ISteamFriends_GetFriendCount", "SteamAPI_ISteamFriends_GetFriendByIndex",
      "SteamAPI_ISteamFriends_GetFriendPersonaName", "SteamAPI_ISteamFriends_GetFriendPersonaState",
      "SteamAPI_ISteamFriends_GetFriendRelationship", "SteamAPI_ISteamFriends_GetFriendRichPresence",
      "SteamAPI_ISteamFriends_GetFriendGamePlayed"}},
    {ZARN_STEAM_CAP_CALLBACKS, {"SteamAPI_RegisterCallback", "SteamAPI_UnregisterCallback"}},
    {ZARN_STEAM_CAP_P2P, Join({"SteamNetworking"}, kP2P)},
    {ZARN_STEAM_CAP_VOICE,
     {"SteamAPI_ISteamUser_GetSteamID", "SteamAPI_ISteamFriends_SetInGameVoiceSpeaking",
      "SteamAPI_ISteamUser_StartVoiceRecording", "SteamAPI_ISteamUser_StopVoiceRecording",
      "SteamAPI_ISteamUser_GetVoice", "SteamAPI_ISteamUser_DecompressVoice",
      "SteamAPI_ISteamUser_GetVoiceOptimalSampleRate"}},
    {ZARN_STEAM_CAP_STATS_STORE,
     {"SteamUserStats", "SteamAPI_ISteamUserStats_RequestUserStats", "SteamAPI_ISteamUserStats_GetUserStat",
      "SteamAPI_ISteamUserStats_GetUserStat0", "SteamAPI_ISteamUserStats_GetUserAchievementAndUnlockTime",
      "SteamAPI_ISteamUserStats_GetAchievementDisplayAttribute", "SteamAPI_ISteamUserStats_SetAchievement",
      "SteamAPI_ISteamUserStats_StoreStats", "SteamAPI_ISteamUserStats_ResetAllStats"}},
    {ZARN_STEAM_CAP_LOBBY_DATA,
     {"SteamMatchmaking", "SteamAPI_ISteamMatchmaking_GetNumLobbyMembers",
      "SteamAPI_ISteamMatchmaking_GetLobbyMemberByIndex", "SteamAPI_ISteamMatchmaking_GetLobbyOwner",
      "SteamAPI_ISteamMatchmaking_GetLobbyMemberLimit", "SteamAPI_ISteamMatchmaking_GetLobbyDataCount",
      "SteamAPI_ISteamMatchmaking_GetLobbyDataByIndex", "SteamAPI_ISteamMatchmaking_SetLobbyData",
      "SteamAPI_ISteamFriends_GetFriendPersonaName", "SteamAPI_ISteamFriends_InviteUserToGame"}},
    {ZARN_STEAM_CAP_FAVORITES,
     {"SteamMatchmaking", "SteamAPI_ISteamMatchmaking_AddFavoriteGame",
      "SteamAPI_ISteamMatchmaking_RemoveFavoriteGame"}},
    {ZARN_STEAM_CAP_SERVER_QUERIES,
     {"SteamMatchmakingServers", "SteamAPI_ISteamMatchmakingServers_PingServer",
      "SteamAPI_ISteamMatchmakingServers_PlayerDetails", "SteamAPI_ISteamMatchmakingServers_ServerRules",
      "SteamAPI_ISteamMatchmakingServers_CancelServerQuery"}},
    // The game server's part.
    {ZARN_STEAM_CAP_GAME_SERVER, kGameServerCore},
    {ZARN_STEAM_CAP_GAME_SERVER_STATS,
     WithGameServerCore({"SteamGameServerStats", "SteamAPI_ISteamGameServerStats_RequestUserStats",
                         "SteamAPI_ISteamGameServerStats_GetUserStat", "SteamAPI_ISteamGameServerStats_SetUserStat",
                         "SteamAPI_ISteamGameServerStats_GetUserAchievement",
                         "SteamAPI_ISteamGameServerStats_SetUserAchievement",
                         "SteamAPI_ISteamGameServerStats_StoreUserStats"})},
    {ZARN_STEAM_CAP_AUTH,
     WithGameServerCore({"SteamAPI_ISteamGameServer_BeginAuthSession", "SteamAPI_ISteamGameServer_EndAuthSession"})},
    {ZARN_STEAM_CAP_GAME_SERVER_P2P,
     WithGameServerCore(Join({"SteamGameServerNetworking", "SteamAPI_ISteamGameServer_GetSteamID"}, kP2P))},
    {ZARN_STEAM_CAP_GAME_SERVER_PACKETS, WithGameServerCore({"SteamAPI_ISteamGameServer_HandleIncomingPacket",
                                                             "SteamAPI_ISteamGameServer_GetNextOutgoingPacket"})},
    {ZARN_STEAM_CAP_GAME_SERVER_RULES,
     WithGameServerCore({"SteamAPI_ISteamGameServer_SetKeyValue", "SteamAPI_ISteamGameServer_BUpdateUserData",
                         "SteamAPI_ISteamGameServer_GetPublicIP",
                         "SteamAPI_ISteamGameServer_CreateUnauthenticatedUserConnection",
                         "SteamAPI_ISteamGameServer_SetBotPlayerCount"})},
};

/// The mask that the contract gives when one export is missing.
uint64_t ExpectedWithout(const std::string& name) {
    // An entry adds its bit when the missing name is not in its list. Since the bits are joined
    // with OR, a capability listed twice survives as long as one entry is whole: without
    // SteamAPI_ISteamUser_GetAuthSessionTicket the game server's entry still gives
    // ZARN_STEAM_CAP_AUTH.
    uint64_t mask = 0;
    for (const Need& need : kNeeds)
        if (std::ranges::find(need.exports, name) == need.exports.end()) mask |= need.bit;
    return mask;
}

// Unlike the fixture of the callback tests, this one does not start the provider, so each test
// chooses its own modes and its own missing exports first.
class SteamCapabilities : public SteamProviderTest {};

TEST_F(SteamCapabilities, FollowTheExportsThatTheLibraryHas) {
    // Both modes are requested, so that the client's and the game server's entries of kNeeds are
    // tested in one pass.
    constexpr uint32_t kBothModes = kSteamModeClient | kSteamModeGameServer;
    const uint64_t everything = ExpectedWithout("");
    EXPECT_EQ(StartFake(kBothModes), ZARN_STEAM_OK);
    EXPECT_EQ(zs::Provider_GetTable(ZARN_STEAM_ABI)->info.capabilities, everything);

    // Walks the provider's own list of exports, so a new one is tested without a change here. If
    // kNeeds does not name it, the test expects that its absence costs no capability.
    for (const SteamFlatExport& entry : kSteamFlatExports) {
        // A fresh fake for each export, so that just one is missing at a time. With SteamUGC gone,
        // for example, both the Workshop and the UGC query bits must disappear and the rest
        // remain.
        FakeSteam& fake = ResetFakeSteam();
        fake.missing = {entry.name};
        const bool core = std::ranges::find(kClientCore, entry.name) != kClientCore.end();
        // A missing client core export fails the whole start, even though the game server was
        // asked for as well. Any other missing export only narrows the mask and the start
        // succeeds.
        EXPECT_EQ(StartFake(kBothModes), core ? ZARN_STEAM_UNAVAILABLE : ZARN_STEAM_OK) << entry.name;
        const uint64_t expected = core ? 0 : ExpectedWithout(entry.name);
        EXPECT_EQ(zs::Provider_GetTable(ZARN_STEAM_ABI)->info.capabilities, expected)
            << entry.name << " leaves 0x" << std::hex << expected << ", not everything: 0x" << everything;
    }
}

TEST_F(SteamCapabilities, FollowTheModes) {
    // The authentication bit belongs here too, as the game server has its own exports for it.
    const uint64_t gameServerBits = ZARN_STEAM_CAP_GAME_SERVER | ZARN_STEAM_CAP_GAME_SERVER_STATS |
                                    ZARN_STEAM_CAP_AUTH | ZARN_STEAM_CAP_GAME_SERVER_P2P |
                                    ZARN_STEAM_CAP_GAME_SERVER_PACKETS | ZARN_STEAM_CAP_GAME_SERVER_RULES;
    EXPECT_EQ(StartFake(kSteamModeGameServer), ZARN_STEAM_OK);
    EXPECT_EQ(zs::Provider_GetTable(ZARN_STEAM_ABI)->info.capabilities, gameServerBits);
    // In this mode no callbacks are registered by the start alone.
    EXPECT_TRUE(steam.callbacks.empty());

    ResetFakeSteam();
    // No mode at all is a valid start: it offers nothing, yet stopping it still reports the
    // provider's end.
    EXPECT_EQ(StartFake(0), ZARN_STEAM_OK);
    EXPECT_EQ(zs::Provider_GetTable(ZARN_STEAM_ABI)->info.capabilities, 0u);
    zs::stop();
    EXPECT_EQ(Fake().events.back().type, ZARN_STEAM_EVENT_PROVIDER_STOPPED);
}

TEST_F(SteamCapabilities, TheWorkshopBitsFollowTheActiveInterface) {
    // The game server's own Workshop interface lacks nothing, while the client has none.
    steam.api.SteamUGC = [] { return static_cast<SteamUgcInterface*>(nullptr); };
    // Gives the game server a Workshop interface of its own, so the two bits can only come from
    // that side.
    steam.api.SteamGameServerUGC = [] { return FakeInterface<SteamUgcInterface>(); };
    steam.ServeGames();
    ASSERT_EQ(StartFake(kSteamModeClient | kSteamModeGameServer), ZARN_STEAM_OK);
    // Kept as a reference and read again after each step: the provider changes the mask inside
    // this same table, so the caller need not fetch it anew.
    const ZarnSteamProvider& table = *zs::Provider_GetTable(ZARN_STEAM_ABI);
    constexpr uint64_t kWorkshopBits = ZARN_STEAM_CAP_WORKSHOP | ZARN_STEAM_CAP_UGC_QUERY;
    // The game server mode is started but not logged on, so the client's interface, which is null,
    // still decides.
    EXPECT_EQ(table.info.capabilities & kWorkshopBits, 0u);

    ZarnSteamGameServerConfig config{.size = sizeof(config), .gamePort = 27960, .queryPort = 27961, .dedicated = 1};
    EXPECT_EQ(zs::gameServerLogOn(&config), ZARN_STEAM_PENDING);
    // The logon makes the game server's interface the active one, and both bits appear although
    // the logon itself is still pending.
    EXPECT_EQ(table.info.capabilities & kWorkshopBits, kWorkshopBits);
    // The Workshop callback moves along with the interface and is now registered under the game
    // server flag.
    EXPECT_TRUE(steam.Registered(kSteamItemInstalledId, kSteamCallbackGameServer));
    // A repeated logon answers OK instead of pending and must not raise a second event, which the
    // count of 1 below confirms.
    EXPECT_EQ(zs::gameServerLogOn(&config), ZARN_STEAM_OK);
    EXPECT_EQ(EventsOf(ZARN_STEAM_EVENT_GAME_SERVER_LOGGED_ON).size(), 1u);

    zs::gameServerLogOff();
    // Logging off hands the choice back to the client, which has no Workshop interface, so the
    // bits go and the game server's callback is taken out with them.
    EXPECT_EQ(table.info.capabilities & kWorkshopBits, 0u);
    EXPECT_FALSE(steam.Registered(kSteamItemInstalledId, kSteamCallbackGameServer));
    EXPECT_STREQ(EventsOf(ZARN_STEAM_EVENT_GAME_SERVER_DISCONNECTED).back().text2, "Steam GameServer stopped");
}

// Needs no fixture, because the table can be fetched and read without starting the provider.
TEST(SteamProviderTable, IsOursAndOnlyOurs) {
    // A caller built for another interface number gets null and not a table whose layout it would
    // misread.
    EXPECT_EQ(zs::Provider_GetTable(ZARN_STEAM_ABI + 1), nullptr);
    const ZarnSteamProvider* const table = zs::Provider_GetTable(ZARN_STEAM_ABI);
    // The same address must come back each time. It is an ASSERT because the checks below read
    // through the pointer.
    ASSERT_EQ(table, zs::Provider_GetTable(ZARN_STEAM_ABI));
    EXPECT_EQ(table->size, sizeof(ZarnSteamProvider));
    EXPECT_EQ(table->info.size, sizeof(ZarnSteamProviderInfo));
    EXPECT_STREQ(table->info.name, "Zarn-Steam");
    EXPECT_STREQ(table->info.version, "0.3.0");
    EXPECT_EQ(table->reserved, 0u);
    EXPECT_EQ(table->reservedSlot, nullptr);
    // Every other slot is filled.
    const auto* const slots = reinterpret_cast<void* const*>(&table->start);
    // The distance in bytes between the two members, divided by the pointer size, gives the number
    // of slots. The loop then asks that a slot is null exactly when its address is that of
    // reservedSlot, so a function added to the table but never filled in fails here with its slot
    // number.
    const size_t count = (offsetof(ZarnSteamProvider, reserved) - offsetof(ZarnSteamProvider, start)) / sizeof(void*);
    for (size_t slot = 0; slot < count; ++slot)
        EXPECT_EQ(slots[slot] == nullptr, &slots[slot] == reinterpret_cast<void* const*>(&table->reservedSlot)) << slot;
}

}  // namespace
