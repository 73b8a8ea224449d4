#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "steam/provider/state.h"
#include "tests/unit/steam/provider_fixture.h"

namespace {

class SteamLifecycle : public SteamProviderTest {};

TEST_F(SteamLifecycle, StartsOnceAndStopsCleanly) {
    ZarnSteamStatus status{.size = sizeof(status)};
    EXPECT_EQ(zs::status(&status), ZARN_STEAM_INACTIVE);
    EXPECT_STREQ(status.detail, "provider inactive");
    zs::stop();
    EXPECT_TRUE(steam.events.empty());

    const ZarnSteamHost host = TestHost();
    for (const char* path : {"steam_api.dll", "C", "\\x", ""}) {
        const ZarnSteamStartup startup = TestStartup(kSteamModeClient, path);
        EXPECT_EQ(zs::start(&host, &startup), ZARN_STEAM_BAD_ARGUMENT) << path;
    }
    for (const char* path : {"C:\\steam\\api.dll", "\\\\server\\api.dll", "//server/api.so", "/elsewhere/api.so"}) {
        const ZarnSteamStartup startup = TestStartup(kSteamModeClient, path);
        EXPECT_EQ(zs::start(&host, &startup), ZARN_STEAM_UNAVAILABLE) << path;
    }
    EXPECT_EQ(steam.logs.back(),
              "The retail Steam API library is absent or could not be loaded; non-Steam fallback is available.");
    EXPECT_TRUE(steam.environment.empty());

    EXPECT_EQ(StartFake(kSteamModeClient), ZARN_STEAM_OK);
    EXPECT_EQ(steam.environment["SteamAppId"], "480");
    EXPECT_EQ(steam.environment["SteamGameId"], "480");
    EXPECT_EQ(StartFake(kSteamModeClient), ZARN_STEAM_OK);
    EXPECT_EQ(EventsOf(ZARN_STEAM_EVENT_PROVIDER_READY).size(), 1u);
    EXPECT_EQ(steam.logs.back(), "Loaded the retail Steam API through the Zarn provider ABI.");
    EXPECT_EQ(zs::status(&status), ZARN_STEAM_OK);
    EXPECT_STREQ(status.detail, "retail Steam API loaded");
    EXPECT_EQ(status.steamId, FakeSteam::kUser);
    EXPECT_EQ(status.loggedOn, 1u);
    EXPECT_STREQ(status.personaName, "Player");
    EXPECT_STREQ(status.ipCountry, "DE");

    zs::stop();
    EXPECT_EQ(EventsOf(ZARN_STEAM_EVENT_PROVIDER_STOPPED).size(), 1u);
    EXPECT_TRUE(steam.environment.empty());
}

TEST_F(SteamLifecycle, LeavesTheEnvironmentThatItFinds) {
    steam.environment["SteamAppId"] = "7";
    EXPECT_EQ(StartFake(kSteamModeClient), ZARN_STEAM_OK);
    zs::stop();
    EXPECT_EQ(steam.environment["SteamAppId"], "7");
    EXPECT_FALSE(steam.environment.contains("SteamGameId"));
}

TEST_F(SteamLifecycle, ExplainsWhySteamDidNotStart) {
    steam.initialises = false;
    EXPECT_EQ(StartFake(kSteamModeClient), ZARN_STEAM_UNAVAILABLE);
    EXPECT_EQ(steam.logs.back(), "SteamAPI_Init was unavailable; Steam must be running with an active user.");
    EXPECT_TRUE(steam.environment.empty());

    ResetFakeSteam().api.SteamUtils = [] { return static_cast<SteamUtilsInterface*>(nullptr); };
    EXPECT_EQ(StartFake(kSteamModeClient), ZARN_STEAM_FAILED);
    EXPECT_EQ(Fake().logs.back(), "Steam returned an incomplete client interface set.");
    ZarnSteamStatus status{.size = sizeof(status)};
    EXPECT_EQ(zs::status(&status), ZARN_STEAM_INACTIVE);
}

/// Each slot clears what it writes before any check can fail, here with no library and with bad arguments.
TEST_F(SteamLifecycle, ClearOutputsBeforeAnyCheck) {
    constexpr uint32_t kPoison = 0xEEEE;
    uint64_t wide = kPoison, wide2 = kPoison;
    uint32_t narrow = kPoison, narrow2 = kPoison, narrow3 = kPoison;
    uint16_t port = kPoison;
    char text[8] = "poison";
    // Each call answers whether what it writes was cleared.
    const std::pair<const char*, std::function<bool()>> slots[] = {
        {"getItemInstallInfo",
         [&] {
             // Its size on disk and time stamp only Steam writes.
             zs::getItemInstallInfo(0, text, sizeof(text), &wide, &narrow);
             return text[0] == '\0';
         }},
        {"getItemDownloadInfo", [&] { return zs::getItemDownloadInfo(0, &wide, &wide2), wide == 0 && wide2 == 0; }},
        {"getItemState", [&] { return zs::getItemState(0, &narrow), narrow == 0; }},
        {"isP2PPacketAvailable", [&] { return zs::isP2PPacketAvailable(1, -1, &narrow), narrow == 0; }},
        {"readP2PPacket",
         [&] { return zs::readP2PPacket(1, -1, nullptr, 0, &narrow, &wide), narrow == 0 && wide == 0; }},
        {"getVoice", [&] { return zs::getVoice(nullptr, 0, &narrow), narrow == 0; }},
        {"getAuthSessionTicket",
         [&] { return zs::getAuthSessionTicket(nullptr, 0, &narrow, &narrow2), narrow == 0 && narrow2 == 0; }},
        {"gameServerGetNextOutgoingPacket",
         [&] {
             zs::gameServerGetNextOutgoingPacket(nullptr, 0, &narrow, &narrow2, &port);
             return narrow == 0 && narrow2 == 0 && port == 0;
         }},
        {"gameServerPublicIp", [&] { return zs::gameServerPublicIp(&narrow), narrow == 0; }},
        {"gameServerCreateUnauthenticatedUser",
         [&] { return zs::gameServerCreateUnauthenticatedUser(&wide), wide == 0; }},
        {"gameServerSteamId", [&] { return zs::gameServerSteamId(&wide), wide == 0; }},
        {"getAvatarRgba",
         [&] {
             zs::getAvatarRgba(0, 9, nullptr, 0, &narrow, &narrow2, &narrow3);
             return narrow == 0 && narrow2 == 0 && narrow3 == 0;
         }},
        {"copyUgcResults", [&] { return zs::copyUgcResults(nullptr, 0, &narrow, nullptr), narrow == 0; }},
        {"getAchievementDisplayAttribute",
         [&] { return zs::getAchievementDisplayAttribute("", "", text, sizeof(text)), text[0] == '\0'; }},
    };
    for (const auto& [name, clearsItsOutputs] : slots) {
        wide = wide2 = narrow = narrow2 = narrow3 = port = kPoison;
        std::strcpy(text, "poison");
        EXPECT_TRUE(clearsItsOutputs()) << name;
    }
}

class SteamSlots : public SteamProviderTest {
protected:
    void Start() { ASSERT_EQ(StartFake(kSteamModeClient | kSteamModeGameServer), ZARN_STEAM_OK); }
};

TEST_F(SteamSlots, SizeFriendsAndAvatarsForTheCaller) {
    steam.api.SteamAPI_ISteamFriends_GetFriendCount = [](SteamFriendsInterface*, int32_t) { return 2; };
    steam.api.SteamAPI_ISteamFriends_GetFriendByIndex = [](SteamFriendsInterface*, int32_t index, int32_t) {
        return uint64_t(index);  // the first is no friend
    };
    steam.api.SteamAPI_ISteamFriends_GetFriendPersonaName = [](SteamFriendsInterface*, uint64_t) { return "Ann"; };
    steam.api.SteamAPI_ISteamFriends_GetFriendPersonaState = [](SteamFriendsInterface*, uint64_t) { return 1; };
    steam.api.SteamAPI_ISteamFriends_GetFriendRelationship = [](SteamFriendsInterface*, uint64_t) { return 3; };
    steam.api.SteamAPI_ISteamFriends_GetPlayerNickname = [](SteamFriendsInterface*, uint64_t) { return ""; };
    steam.api.SteamAPI_ISteamFriends_GetFriendRichPresence = [](SteamFriendsInterface*, uint64_t,
                                                                const char* key) -> const char* {
        return std::string_view(key) == "status" ? "In a match" : nullptr;
    };
    steam.api.SteamAPI_ISteamFriends_GetFriendGamePlayed = [](SteamFriendsInterface*, uint64_t, SteamFriendGame* game) {
        game->gameId = (uint64_t{1} << 32) | FakeSteam::kAppId;
        game->gamePort = 27960;
        return true;
    };
    steam.api.SteamAPI_ISteamFriends_GetMediumFriendAvatar = [](SteamFriendsInterface*, uint64_t user) {
        return user == 1 ? kSteamAvatarLoading : 9;
    };
    steam.api.SteamAPI_ISteamUtils_GetImageSize = [](SteamUtilsInterface*, int32_t, uint32_t* width, uint32_t* height) {
        *width = *height = 64;
        return true;
    };
    steam.api.SteamAPI_ISteamUtils_GetImageRGBA = [](SteamUtilsInterface*, int32_t, uint8_t* rgba, int32_t size) {
        std::memset(rgba, 0xAB, size);
        return true;
    };
    Start();

    uint32_t count = 0;
    EXPECT_EQ(zs::getFriends(0, nullptr, 0, &count), ZARN_STEAM_BAD_ARGUMENT);
    EXPECT_EQ(zs::getFriends(4, nullptr, 0, &count), ZARN_STEAM_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 2u);
    std::vector<ZarnSteamFriend> friends(2);
    EXPECT_EQ(zs::getFriends(4, friends.data(), 2, &count), ZARN_STEAM_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(friends[0].size, sizeof(ZarnSteamFriend));
    EXPECT_EQ(friends[0].flags, kSteamFriendInGame | kSteamFriendInThisGame);
    EXPECT_STREQ(friends[0].personaName, "Ann");
    EXPECT_STREQ(friends[0].richStatus, "In a match");
    EXPECT_EQ(friends[0].gameAppId, FakeSteam::kAppId);

    // A bigger record keeps its size; only our part is written.
    std::vector<uint8_t> big(2000, 0xEE);
    auto* const record = reinterpret_cast<ZarnSteamFriend*>(big.data());
    record->size = 2000;
    EXPECT_EQ(zs::getFriendDetails(1, record), ZARN_STEAM_OK);
    EXPECT_EQ(record->size, 2000u);
    EXPECT_EQ(big[sizeof(ZarnSteamFriend)], 0xEE);

    uint32_t width = 1, height = 1, bytes = 1;
    EXPECT_EQ(zs::getAvatarRgba(1, kSteamAvatarMedium, nullptr, 0, &width, &height, &bytes), ZARN_STEAM_PENDING);
    EXPECT_EQ(width + height + bytes, 0u);
    EXPECT_EQ(zs::getAvatarRgba(2, kSteamAvatarMedium, nullptr, 0, &width, &height, &bytes),
              ZARN_STEAM_BUFFER_TOO_SMALL);
    EXPECT_EQ(bytes, 16384u);
    std::vector<uint8_t> pixels(bytes);
    EXPECT_EQ(zs::getAvatarRgba(2, kSteamAvatarMedium, pixels.data(), bytes, &width, &height, &bytes), ZARN_STEAM_OK);
    EXPECT_EQ(pixels.back(), 0xAB);
    EXPECT_EQ(zs::getAvatarRgba(2, 3, pixels.data(), bytes, &width, &height, &bytes), ZARN_STEAM_BAD_ARGUMENT);
}

/// Which overlay dialog the fake was asked to open, and for whom.
struct OverlayScript {
    std::string opened;
    uint64_t target = 0;
} overlay;

TEST_F(SteamSlots, OpenTheInviteDialogOnlyForItsExactName) {
    steam.api.SteamAPI_ISteamFriends_ActivateGameOverlayToUser = [](SteamFriendsInterface*, const char* dialog,
                                                                    uint64_t steamId) {
        overlay = {dialog, steamId};
    };
    steam.api.SteamAPI_ISteamFriends_ActivateGameOverlayInviteDialog = [](SteamFriendsInterface*, uint64_t lobby) {
        overlay = {"invite", lobby};
    };
    Start();
    const std::pair<const char*, const char*> dialogs[] = {
        {"LobbyInvite", "invite"}, {"lobbyinvite", "lobbyinvite"}, {"steamid", "steamid"}};
    for (const auto& [dialog, opened] : dialogs) {
        overlay = {};
        EXPECT_EQ(zs::activateOverlayToUser(dialog, 5), ZARN_STEAM_OK) << dialog;
        EXPECT_EQ(overlay.opened, opened) << dialog;
        EXPECT_EQ(overlay.target, 5u) << dialog;
    }
    EXPECT_EQ(zs::activateOverlayToUser("", 5), ZARN_STEAM_BAD_ARGUMENT);
    EXPECT_EQ(zs::activateOverlayToUser("steamid", 0), ZARN_STEAM_BAD_ARGUMENT);

    zs::Provider().api.SteamAPI_ISteamFriends_ActivateGameOverlayInviteDialog = nullptr;
    EXPECT_EQ(zs::activateOverlayToUser("LobbyInvite", 5), ZARN_STEAM_UNSUPPORTED);
    EXPECT_EQ(zs::activateOverlayToUser("steamid", 5), ZARN_STEAM_OK);
}

TEST_F(SteamSlots, CheckPacketsAndVoice) {
    steam.api.SteamAPI_ISteamNetworking_SendP2PPacket = [](SteamNetworkingInterface*, uint64_t, const void*, uint32_t,
                                                           int32_t, int32_t) { return true; };
    steam.api.SteamAPI_ISteamNetworking_IsP2PPacketAvailable = [](SteamNetworkingInterface*, uint32_t*, int32_t) {
        return false;
    };
    steam.api.SteamAPI_ISteamNetworking_ReadP2PPacket = [](SteamNetworkingInterface*, void*, uint32_t, uint32_t*,
                                                           uint64_t*, int32_t) { return false; };
    steam.api.SteamAPI_ISteamNetworking_AcceptP2PSessionWithUser = [](SteamNetworkingInterface*, uint64_t) {
        return true;
    };
    steam.api.SteamAPI_ISteamNetworking_CloseP2PSessionWithUser = [](SteamNetworkingInterface*, uint64_t) {
        return true;
    };
    steam.api.SteamAPI_ISteamUser_GetVoice = [](SteamUserInterface*, bool, void*, uint32_t, uint32_t* written, bool,
                                                void*, uint32_t, uint32_t*, uint32_t) {
        *written = 0;
        return int32_t{kSteamVoiceNoData};
    };
    // A buffer that is too small may come back with the size that Steam would need.
    steam.api.SteamAPI_ISteamUser_DecompressVoice = [](SteamUserInterface*, const void*, uint32_t, void*,
                                                       uint32_t capacity, uint32_t* written, uint32_t) {
        *written = capacity + 1;
        return int32_t{kSteamVoiceBufferTooSmall};
    };
    Start();

    const std::vector<char> packet(0x100001);
    EXPECT_EQ(zs::sendP2PPacket(kSteamP2PClient, 1, packet.data(), 0x100000, 0, 0), ZARN_STEAM_OK);
    EXPECT_EQ(zs::sendP2PPacket(kSteamP2PClient, 1, packet.data(), 0x100001, 0, 0), ZARN_STEAM_BAD_ARGUMENT);
    EXPECT_EQ(zs::sendP2PPacket(kSteamP2PClient, 1, packet.data(), 1, 4, 0), ZARN_STEAM_BAD_ARGUMENT);
    EXPECT_EQ(zs::sendP2PPacket(7, 0, nullptr, 0, 9, -1), ZARN_STEAM_INACTIVE);
    EXPECT_EQ(zs::sendP2PPacket(kSteamP2PGameServer, 1, packet.data(), 1, 0, 0), ZARN_STEAM_INACTIVE);

    uint32_t size = 5;
    EXPECT_EQ(zs::isP2PPacketAvailable(kSteamP2PClient, -1, &size), ZARN_STEAM_BAD_ARGUMENT);
    EXPECT_EQ(zs::isP2PPacketAvailable(kSteamP2PClient, 0, &size), ZARN_STEAM_PENDING);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(zs::isP2PPacketAvailable(9, -1, &size), ZARN_STEAM_BAD_ARGUMENT);

    char voice[64];
    size = 5;
    EXPECT_EQ(zs::getVoice(voice, sizeof(voice), &size), ZARN_STEAM_PENDING);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(zs::decompressVoice(voice, 1, voice, sizeof(voice), &size, 8000), ZARN_STEAM_BAD_ARGUMENT);
    EXPECT_EQ(zs::decompressVoice(voice, 1, voice, sizeof(voice), &size, 11025), ZARN_STEAM_BUFFER_TOO_SMALL);
    EXPECT_EQ(zs::decompressVoice(voice, 1, voice, sizeof(voice), &size, 48000), ZARN_STEAM_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 0u);
}

TEST_F(SteamSlots, AnswerEachPacketSlotByItsOwnExport) {
    steam.api.SteamAPI_ISteamNetworking_SendP2PPacket = [](SteamNetworkingInterface*, uint64_t, const void*, uint32_t,
                                                           int32_t, int32_t) { return true; };
    steam.api.SteamAPI_ISteamNetworking_AcceptP2PSessionWithUser = [](SteamNetworkingInterface*, uint64_t) {
        return true;
    };
    steam.missing = {"SteamAPI_ISteamNetworking_CloseP2PSessionWithUser", "SteamAPI_ISteamNetworking_ReadP2PPacket"};
    Start();

    const char packet = 'p';
    EXPECT_EQ(zs::sendP2PPacket(kSteamP2PClient, 1, &packet, 1, 0, 0), ZARN_STEAM_OK);
    EXPECT_EQ(zs::acceptP2PSession(kSteamP2PClient, 1), ZARN_STEAM_OK);
    EXPECT_EQ(zs::closeP2PSession(kSteamP2PClient, 1), ZARN_STEAM_INACTIVE);
    char data[8];
    uint32_t size = 5;
    uint64_t sender = 5;
    EXPECT_EQ(zs::readP2PPacket(kSteamP2PClient, 0, data, sizeof(data), &size, &sender), ZARN_STEAM_INACTIVE);
    EXPECT_EQ(size + sender, 0u);
}

TEST_F(SteamSlots, GuardLobbyTexts) {
    steam.api.SteamAPI_ISteamMatchmaking_SetLobbyData = [](SteamMatchmakingInterface*, uint64_t, const char*,
                                                           const char*) { return true; };
    steam.api.SteamAPI_ISteamMatchmaking_GetNumLobbyMembers = [](SteamMatchmakingInterface*, uint64_t) { return 3; };
    steam.api.SteamAPI_ISteamMatchmaking_GetLobbyMemberLimit = [](SteamMatchmakingInterface*, uint64_t) { return 8; };
    steam.api.SteamAPI_ISteamMatchmaking_GetLobbyOwner = [](SteamMatchmakingInterface*, uint64_t) {
        return uint64_t{42};
    };
    Start();

    const std::string key(127, 'k');
    const std::string value(511, 'v');
    EXPECT_EQ(zs::setLobbyData(1, key.c_str(), value.c_str()), ZARN_STEAM_OK);
    EXPECT_EQ(zs::setLobbyData(1, (key + 'k').c_str(), value.c_str()), ZARN_STEAM_BAD_ARGUMENT);
    EXPECT_EQ(zs::setLobbyData(1, key.c_str(), (value + 'v').c_str()), ZARN_STEAM_BAD_ARGUMENT);
    EXPECT_EQ(zs::sendLobbyChatMessage(0, "x", 0), ZARN_STEAM_BAD_ARGUMENT);

    std::vector<ZarnSteamLobbyMember> members(2);
    uint32_t count = 0;
    uint64_t owner = 0;
    int32_t limit = 0;
    EXPECT_EQ(zs::getLobbyMembers(1, members.data(), 2, &count, &owner, &limit), ZARN_STEAM_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(owner, 42u);
    EXPECT_EQ(limit, 8);
    EXPECT_EQ(members[0].size, 0u);
}

/// What the fake server query answers: the ping and the rules, but not the players.
struct QueryScript {
    SteamPingResponse* ping = nullptr;
    SteamRulesResponse* rules = nullptr;
    SteamPlayersResponse* players = nullptr;
} script;

TEST_F(SteamSlots, CompleteAServerQueryOnce) {
    steam.api.SteamAPI_ISteamMatchmakingServers_PingServer = [](SteamMatchmakingServersInterface*, uint32_t, uint16_t,
                                                                SteamPingResponse* response) {
        script.ping = response;
        return 1;
    };
    steam.api.SteamAPI_ISteamMatchmakingServers_PlayerDetails = [](SteamMatchmakingServersInterface*, uint32_t,
                                                                   uint16_t, SteamPlayersResponse* response) {
        script.players = response;
        return 2;
    };
    steam.api.SteamAPI_ISteamMatchmakingServers_ServerRules = [](SteamMatchmakingServersInterface*, uint32_t, uint16_t,
                                                                 SteamRulesResponse* response) {
        script.rules = response;
        return kSteamNoServerQuery;
    };
    steam.api.SteamAPI_ISteamMatchmakingServers_CancelServerQuery = [](SteamMatchmakingServersInterface*, int32_t) {};
    Start();

    EXPECT_EQ(zs::queryServer(0x7F000001, 0), ZARN_STEAM_BAD_ARGUMENT);
    EXPECT_EQ(zs::queryServer(0x7F000001, 27960), ZARN_STEAM_PENDING);
    SteamServerRecord server{};
    server.steamId = 99;
    std::memset(server.map, 'm', sizeof(server.map));
    script.ping->ServerResponded(server);
    // The players have not answered yet: the query runs on past a pump, and is freed by the first one after it ends.
    zs::pump();
    EXPECT_NE(zs::Provider().serverQuery, nullptr);
    script.players->AddPlayerToList(std::string(600, 'n').c_str(), -3, 12.5f);
    script.players->PlayersFailedToRespond();
    EXPECT_NE(zs::Provider().serverQuery, nullptr);
    zs::pump();
    EXPECT_EQ(zs::Provider().serverQuery, nullptr);

    const ZarnSteamEvent ping = EventsOf(ZARN_STEAM_EVENT_SERVER_PING).at(0);
    EXPECT_EQ(ping.id1, 99u);
    EXPECT_EQ(std::string(ping.server.map), std::string(31, 'm'));
    const ZarnSteamEvent player = EventsOf(ZARN_STEAM_EVENT_SERVER_PLAYER).at(0);
    EXPECT_EQ(player.id2, ~uint64_t{2});
    EXPECT_STREQ(player.text2, "12.500");
    EXPECT_EQ(std::string(player.text1), std::string(511, 'n'));
    const std::vector<ZarnSteamEvent> complete = EventsOf(ZARN_STEAM_EVENT_SERVER_QUERY_COMPLETE);
    ASSERT_EQ(complete.size(), 1u);
    EXPECT_EQ(complete[0].result, ZARN_STEAM_OK);
    EXPECT_EQ(complete[0].value, kSteamQueryPing);
    EXPECT_EQ(complete[0].id2, kSteamQueryPlayers | kSteamQueryRules);
    EXPECT_EQ(complete[0].server.queryPort, 27960);
}

TEST_F(SteamSlots, LetTheHostQueryAgainFromInsideTheCompletion) {
    // No part of a query starts, so each completes at once, inside queryServer.
    steam.api.SteamAPI_ISteamMatchmakingServers_PingServer = [](SteamMatchmakingServersInterface*, uint32_t, uint16_t,
                                                                SteamPingResponse*) { return kSteamNoServerQuery; };
    steam.api.SteamAPI_ISteamMatchmakingServers_PlayerDetails = [](SteamMatchmakingServersInterface*, uint32_t,
                                                                   uint16_t, SteamPlayersResponse*) {
        return kSteamNoServerQuery;
    };
    steam.api.SteamAPI_ISteamMatchmakingServers_ServerRules = [](SteamMatchmakingServersInterface*, uint32_t, uint16_t,
                                                                 SteamRulesResponse*) { return kSteamNoServerQuery; };
    steam.api.SteamAPI_ISteamMatchmakingServers_CancelServerQuery = [](SteamMatchmakingServersInterface*, int32_t) {};
    ZarnSteamHost host = TestHost();
    host.event = [](void*, const ZarnSteamEvent* event) {
        Fake().events.push_back(*event);
        static int again = 1;
        if (event->type == ZARN_STEAM_EVENT_SERVER_QUERY_COMPLETE && again-- > 0) {
            EXPECT_EQ(zs::queryServer(0x7F000001, 27961), ZARN_STEAM_FAILED);
        }
    };
    const ZarnSteamStartup startup = TestStartup(kSteamModeClient);
    ASSERT_EQ(zs::start(&host, &startup), ZARN_STEAM_OK);

    EXPECT_EQ(zs::queryServer(0x7F000001, 27960), ZARN_STEAM_FAILED);
    const std::vector<ZarnSteamEvent> complete = EventsOf(ZARN_STEAM_EVENT_SERVER_QUERY_COMPLETE);
    ASSERT_EQ(complete.size(), 2u);
    EXPECT_EQ(complete[0].server.queryPort, 27960);
    EXPECT_EQ(complete[1].server.queryPort, 27961);
    EXPECT_EQ(complete[1].result, ZARN_STEAM_FAILED);
    EXPECT_EQ(complete[1].id2, kSteamQueryPing | kSteamQueryPlayers | kSteamQueryRules);
    zs::pump();
}

TEST_F(SteamSlots, StampFavouritesWithTheClockWithinItsRange) {
    static uint32_t lastPlayed;
    steam.api.SteamAPI_ISteamMatchmaking_AddFavoriteGame = [](SteamMatchmakingInterface*, uint32_t, uint32_t, uint16_t,
                                                              uint16_t, uint32_t flags, uint32_t time) {
        lastPlayed = time;
        return flags == kSteamFavoriteListFlag ? 0 : -1;
    };
    steam.api.SteamAPI_ISteamMatchmaking_RemoveFavoriteGame = [](SteamMatchmakingInterface*, uint32_t, uint32_t,
                                                                 uint16_t, uint16_t, uint32_t) { return false; };
    Start();
    const std::pair<int64_t, uint32_t> clocks[] = {{-5, 0}, {0, 0}, {1700000000, 1700000000}, {int64_t{1} << 33, ~0u}};
    for (const auto& [now, stamp] : clocks) {
        steam.now = now;
        EXPECT_EQ(zs::setFavoriteServer(FakeSteam::kAppId, 0x7F000001, 27960, 27961, 1), ZARN_STEAM_OK);
        EXPECT_EQ(lastPlayed, stamp) << now;
    }
    EXPECT_EQ(zs::setFavoriteServer(FakeSteam::kAppId, 0x7F000001, 27960, 27961, 0), ZARN_STEAM_FAILED);
    EXPECT_EQ(zs::setFavoriteServer(FakeSteam::kAppId, 0x7F000001, 27960, 0, 1), ZARN_STEAM_BAD_ARGUMENT);
}

/// Workshop query results that the fake hands out: 120 matching items, all of them returned.
TEST_F(SteamSlots, CacheAtMostFiftyWorkshopItems) {
    steam.api.SteamAPI_ISteamUGC_CreateQueryAllUGCRequest = [](SteamUgcInterface*, int32_t, int32_t, uint32_t, uint32_t,
                                                               uint32_t) -> SteamUgcQueryHandle { return 5; };
    steam.api.SteamAPI_ISteamUGC_SendQueryUGCRequest = [](SteamUgcInterface*, SteamUgcQueryHandle) -> SteamCallHandle {
        return 77;
    };
    steam.api.SteamAPI_ISteamUGC_ReleaseQueryUGCRequest = [](SteamUgcInterface*, SteamUgcQueryHandle) { return true; };
    steam.api.SteamAPI_ISteamUGC_GetQueryUGCResult = [](SteamUgcInterface*, SteamUgcQueryHandle, uint32_t index,
                                                        SteamUgcDetails* details) {
        details->item = 1000 + index;
        details->result = kSteamResultOk;
        std::memset(details->title, 't', sizeof(details->title));
        return true;
    };
    steam.api.SteamAPI_ISteamUGC_GetQueryUGCPreviewURL = [](SteamUgcInterface*, SteamUgcQueryHandle, uint32_t,
                                                            char* url, uint32_t) {
        std::strcpy(url, "http://preview");
        return true;
    };
    Start();

    EXPECT_EQ(zs::queryUgc(1), ZARN_STEAM_PENDING);
    ASSERT_EQ(steam.callResults.size(), 1u);
    uint32_t count = 9, total = 9;
    EXPECT_EQ(zs::copyUgcResults(nullptr, 0, &count, &total), ZARN_STEAM_PENDING);
    EXPECT_EQ(count + total, 0u);

    SteamUgcQueryCompleted completion{.query = 5, .result = kSteamResultOk, .returned = 120, .totalMatching = 120};
    steam.callResults[0].first->RunWithCall(&completion, false, 77);
    EXPECT_TRUE(steam.callResults.empty());
    const ZarnSteamEvent done = EventsOf(ZARN_STEAM_EVENT_UGC_QUERY_DONE).at(0);
    EXPECT_EQ(done.value, 50u);
    EXPECT_EQ(done.id1, 77u);
    EXPECT_EQ(done.id2, 120u);
    EXPECT_STREQ(done.text1, "Steam UGC query completed");

    EXPECT_EQ(zs::copyUgcResults(nullptr, 0, &count, &total), ZARN_STEAM_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 50u);
    std::vector<ZarnSteamUgcItem> items(50);
    EXPECT_EQ(zs::copyUgcResults(items.data(), 50, &count, &total), ZARN_STEAM_OK);
    EXPECT_EQ(items[49].publishedFileId, 1049u);
    EXPECT_EQ(std::string(items[0].title), std::string(128, 't'));
    EXPECT_STREQ(items[0].previewUrl, "http://preview");

    // A late completion of a query that was given up changes nothing.
    EXPECT_EQ(zs::queryUgc(2), ZARN_STEAM_PENDING);
    EXPECT_EQ(zs::queryUgc(3), ZARN_STEAM_PENDING);
    completion.query = 4;
    steam.callResults.back().first->RunWithCall(&completion, false, 77);
    EXPECT_EQ(EventsOf(ZARN_STEAM_EVENT_UGC_QUERY_DONE).size(), 1u);

    // A failed answer still completes the query, with an empty cache.
    completion = {.query = 5, .result = kSteamResultOk + 1, .returned = 3, .totalMatching = 3, .fromCache = 1};
    steam.callResults.back().first->RunWithCall(&completion, false, 77);
    const ZarnSteamEvent failed = EventsOf(ZARN_STEAM_EVENT_UGC_QUERY_DONE).at(1);
    EXPECT_EQ(failed.result, ZARN_STEAM_FAILED);
    EXPECT_EQ(failed.value, 0u);
    EXPECT_STREQ(failed.text1, "Steam UGC query completed from cache");
    EXPECT_EQ(zs::copyUgcResults(nullptr, 0, &count, &total), ZARN_STEAM_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(total, 3u);
}

TEST_F(SteamSlots, ReportTheSubscribedItemsThatSteamFilled) {
    steam.api.SteamAPI_ISteamUGC_GetNumSubscribedItems = [](SteamUgcInterface*) { return 3u; };
    steam.api.SteamAPI_ISteamUGC_GetSubscribedItems = [](SteamUgcInterface*, uint64_t* items, uint32_t) {
        items[0] = 11;
        items[1] = 12;
        return 2u;
    };
    Start();
    std::array<uint64_t, 3> ids{};
    uint32_t count = 0;
    EXPECT_EQ(zs::getSubscribedItems(ids.data(), 2, &count), ZARN_STEAM_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(zs::getSubscribedItems(ids.data(), 3, &count), ZARN_STEAM_FAILED);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(ids[1], 12u);
}

/// What the fake list requests saw: the lists asked for and the requests given back.
struct ListScript {
    std::vector<std::string> started;
    std::vector<uintptr_t> released;
    SteamServerListResponse* response = nullptr;
} lists;

SteamServerListRequest ListHandle(uintptr_t number) { return reinterpret_cast<SteamServerListRequest>(number); }

SteamServerListRequest StartedList(const char* kind, SteamServerListResponse* response) {
    lists.started.emplace_back(kind);
    lists.response = response;
    return ListHandle(lists.started.size());
}

TEST_F(SteamSlots, KeepOneServerListAtATime) {
    steam.api.SteamAPI_ISteamMatchmakingServers_RequestInternetServerList =
        [](SteamMatchmakingServersInterface*, uint32_t, SteamServerFilter**, uint32_t,
           SteamServerListResponse* response) { return StartedList("internet", response); };
    steam.api.SteamAPI_ISteamMatchmakingServers_RequestLANServerList = [](SteamMatchmakingServersInterface*, uint32_t,
                                                                          SteamServerListResponse* response) {
        return StartedList("lan", response);
    };
    steam.api.SteamAPI_ISteamMatchmakingServers_CancelQuery = [](SteamMatchmakingServersInterface*,
                                                                 SteamServerListRequest) {};
    steam.api.SteamAPI_ISteamMatchmakingServers_ReleaseRequest = [](SteamMatchmakingServersInterface*,
                                                                    SteamServerListRequest request) {
        lists.released.push_back(reinterpret_cast<uintptr_t>(request));
    };
    Start();
    lists = {};

    EXPECT_EQ(zs::requestServerList(1, 0), ZARN_STEAM_BAD_ARGUMENT);
    // An unknown kind is the internet list, and the event keeps the kind that was asked for.
    EXPECT_EQ(zs::requestServerList(9, FakeSteam::kAppId), ZARN_STEAM_PENDING);
    EXPECT_EQ(zs::requestServerList(1, FakeSteam::kAppId), ZARN_STEAM_PENDING);
    EXPECT_EQ(lists.started, (std::vector<std::string>{"internet", "lan"}));
    EXPECT_EQ(lists.released, std::vector<uintptr_t>{1});
    const std::vector<ZarnSteamEvent> started = EventsOf(ZARN_STEAM_EVENT_SERVER_LIST_STARTED);
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].id1, 9u);

    lists.response->RefreshComplete(ListHandle(1), 0);
    EXPECT_TRUE(EventsOf(ZARN_STEAM_EVENT_SERVER_LIST_COMPLETE).empty());
    lists.response->RefreshComplete(ListHandle(2), 0);
    EXPECT_EQ(EventsOf(ZARN_STEAM_EVENT_SERVER_LIST_COMPLETE).size(), 1u);
}

/// What the fake game server and statistics were asked.
struct ServerScript {
    std::string serverName;
    int serverStatRequests = 0;
    int clientStatRequests = 0;
} served;

TEST_F(SteamSlots, RouteThroughTheGameServerWhileItRuns) {
    steam.ServeGames();
    steam.api.SteamAPI_ISteamGameServer_SetServerName = [](SteamGameServerInterface*, const char* name) {
        served.serverName = name;
    };
    steam.api.SteamAPI_ISteamGameServerStats_RequestUserStats = [](SteamGameServerStatsInterface*,
                                                                   uint64_t) -> SteamCallHandle {
        ++served.serverStatRequests;
        return 1;
    };
    steam.api.SteamAPI_ISteamUserStats_RequestUserStats = [](SteamUserStatsInterface*, uint64_t) -> SteamCallHandle {
        ++served.clientStatRequests;
        return 2;
    };
    steam.api.SteamAPI_ISteamUser_BeginAuthSession = [](SteamUserInterface*, const void*, int32_t, uint64_t) {
        return kSteamBeginAuthOk;
    };
    Start();
    served = {};

    // Without a game server, a ticket and a statistics request go through the client's interfaces.
    const char ticket[] = "ticket";
    EXPECT_EQ(zs::beginAuthSession(ticket, sizeof(ticket), 7), ZARN_STEAM_PENDING);
    EXPECT_EQ(zs::requestUserStats(7), ZARN_STEAM_PENDING);
    EXPECT_EQ(served.clientStatRequests, 1);

    ZarnSteamGameServerConfig config{.size = sizeof(config), .gamePort = 27960, .queryPort = 27961};
    std::strcpy(config.serverName, "first");
    EXPECT_EQ(zs::gameServerLogOn(&config), ZARN_STEAM_PENDING);
    // A second logon only applies the new record.
    std::strcpy(config.serverName, "second");
    EXPECT_EQ(zs::gameServerLogOn(&config), ZARN_STEAM_OK);
    EXPECT_EQ(served.serverName, "second");
    EXPECT_EQ(EventsOf(ZARN_STEAM_EVENT_GAME_SERVER_LOGGED_ON).size(), 1u);
    EXPECT_EQ(zs::requestUserStats(7), ZARN_STEAM_PENDING);
    EXPECT_EQ(served.serverStatRequests, 1);
    std::array<char, 16> packet{};
    uint32_t size = 0, ip = 0;
    uint16_t port = 0;
    EXPECT_EQ(zs::gameServerGetNextOutgoingPacket(packet.data(), 0x100001, &size, &ip, &port), ZARN_STEAM_BAD_ARGUMENT);

    zs::gameServerLogOff();
    EXPECT_EQ(zs::requestUserStats(7), ZARN_STEAM_PENDING);
    EXPECT_EQ(served.clientStatRequests, 2);
    EXPECT_EQ(served.serverStatRequests, 1);
}

}  // namespace
