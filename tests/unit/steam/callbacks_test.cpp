/*
 * Drives the provider's Steam callbacks through a fake Steam library and checks the events that
 * come out. The fixture starts the provider in client mode; a test then hands a Steam record to
 * steam.Deliver and reads the resulting event with Last or EventsOf. Some tests also call the
 * provider's own functions to see the state that the callbacks leave behind, such as the current
 * lobby or the game server's logon. A test that replaces an entry of steam.api must stop and start
 * the provider again, as the entries are bound at start.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>

#include "tests/unit/steam/provider_fixture.h"

namespace {

class SteamCallbacks : public SteamProviderTest {
protected:
    // A constructor cannot use the ASSERT macros, which return from the function, so a failed
    // start is reported here and the test still runs.
    SteamCallbacks() { EXPECT_EQ(StartFake(kSteamModeClient), ZARN_STEAM_OK); }

    /// The last event, which the test expects to be of the type.
    ZarnSteamEvent Last(uint32_t type) const {
        const std::vector<ZarnSteamEvent> found = EventsOf(type);
        EXPECT_FALSE(found.empty()) << type;
        // A failed EXPECT does not end the test, so an empty list must yield a blank event;
        // calling back() on it would be undefined.
        return found.empty() ? ZarnSteamEvent{} : found.back();
    }
};

// The pairs hold a callback id and the size of its record in bytes. Their order matters: the loop
// compares them by position with the order in which the provider registered.
TEST_F(SteamCallbacks, AreRegisteredInTheirOrderWithTheirSizes) {
    const std::pair<int32_t, int32_t> expected[] = {{331, 1},  {332, 128}, {333, 16},  {334, 20},  {337, 264},
                                                    {504, 24}, {505, 24},  {506, 32},  {507, 24},  {509, 24},
                                                    {512, 24}, {513, 16},  {1101, 24}, {3405, 16}, {3406, 24},
                                                    {304, 16}, {336, 16},  {1202, 8},  {1203, 16}};
    // This has to be an ASSERT, since the loop below indexes the registered list by the expected
    // count.
    ASSERT_EQ(steam.callbacks.size(), std::size(expected));
    for (size_t index = 0; index < std::size(expected); ++index) {
        EXPECT_EQ(steam.callbacks[index]->callbackId, expected[index].first);
        EXPECT_EQ(steam.callbacks[index]->DataSize(), expected[index].second);
        EXPECT_EQ(steam.callbacks[index]->flags, kSteamCallbackClient);
    }
    zs::stop();
    EXPECT_TRUE(steam.callbacks.empty());
}

TEST_F(SteamCallbacks, TurnSteamsRecordsIntoEvents) {
    // Drops what starting the provider recorded, so that the loop at the end looks only at the
    // events made here.
    steam.events.clear();
    steam.Deliver(kSteamAvatarImageLoadedId,
                  SteamAvatarImageLoaded{.user = 7, .image = 3, .width = 70000, .height = 64});
    ZarnSteamEvent event = Last(ZARN_STEAM_EVENT_AVATAR_LOADED);
    // Height goes in the upper 16 bits and width in the lower 16. A width of 70000 does not fit
    // and is held at 65535, so it cannot spill into the height.
    EXPECT_EQ(event.value, (64u << 16) | 65535u);
    EXPECT_EQ(event.id1, 7u);
    EXPECT_EQ(event.id2, 3u);
    // With image, width and height left at zero, the event must report failure.
    steam.Deliver(kSteamAvatarImageLoadedId, SteamAvatarImageLoaded{.user = 7});
    EXPECT_EQ(Last(ZARN_STEAM_EVENT_AVATAR_LOADED).result, ZARN_STEAM_FAILED);

    steam.Deliver(kSteamLobbyChatUpdateId,
                  SteamLobbyChatUpdate{.lobby = 5, .changed = 6, .changedBy = 1ull << 60, .stateChange = 2});
    event = Last(ZARN_STEAM_EVENT_LOBBY_MEMBER_CHANGED);
    EXPECT_EQ(event.value, 2u);
    EXPECT_EQ(event.id2, 6u);
    // 2 to the power 60, written out in decimal. The member who made the change travels as text,
    // while id2 holds the member who was changed.
    EXPECT_STREQ(event.text2, "1152921504606846976");

    EXPECT_EQ(steam.Registered(kSteamValidateAuthTicketId), nullptr) << "a game-server callback only";

    steam.Deliver(kSteamP2PSessionConnectFailId, SteamP2PSessionConnectFail{.remote = 4, .error = 3});
    event = Last(ZARN_STEAM_EVENT_P2P_SESSION_FAILED);
    EXPECT_EQ(event.result, ZARN_STEAM_FAILED);
    // The value tells which side the session belongs to, the client here; Steam's error code 3
    // goes in id2.
    EXPECT_EQ(event.value, static_cast<uint32_t>(kSteamP2PClient));
    EXPECT_EQ(event.id2, 3u);

    // Every byte that a type does not name stays zero.
    for (const ZarnSteamEvent& sent : steam.events) {
        EXPECT_EQ(sent.size, sizeof(ZarnSteamEvent));
        // Points at the text's terminator. From there to the end of the array the count of zero
        // bytes must equal the count of bytes, so nothing is left behind the text.
        const char* const tail = sent.text1 + std::strlen(sent.text1);
        EXPECT_EQ(std::count(tail, sent.text1 + sizeof(sent.text1), '\0'), sent.text1 + sizeof(sent.text1) - tail);
        EXPECT_EQ(sent.server.size, 0u);
    }
}

// The source fields are filled to the last byte and have no terminator. The provider must stop at
// the field's size, 64 or 256 characters, and still end its own copy.
TEST_F(SteamCallbacks, BoundEachTextByItsField) {
    SteamServerChangeRequested change;
    std::memset(change.server, 's', sizeof(change.server));
    std::memset(change.password, 'p', sizeof(change.password));
    steam.Deliver(kSteamServerChangeRequestedId, change);
    const ZarnSteamEvent event = Last(ZARN_STEAM_EVENT_SERVER_CHANGE_REQUESTED);
    EXPECT_EQ(std::string(event.text1), std::string(64, 's'));
    EXPECT_EQ(std::string(event.text2), std::string(64, 'p'));

    SteamRichPresenceJoinRequested join{.friendId = 3};
    std::memset(join.connect, 'c', sizeof(join.connect));
    steam.Deliver(kSteamRichPresenceJoinRequestedId, join);
    EXPECT_EQ(std::string(Last(ZARN_STEAM_EVENT_JOIN_REQUESTED).text1), std::string(256, 'c'));
}

TEST_F(SteamCallbacks, KeepTheCurrentLobby) {
    steam.api.SteamAPI_ISteamMatchmaking_JoinLobby = [](SteamMatchmakingInterface*, uint64_t) -> SteamCallHandle {
        return 1;
    };
    steam.api.SteamAPI_ISteamMatchmaking_LeaveLobby = [](SteamMatchmakingInterface*, uint64_t) {};
    // The fake's table was bound at start: bind it again.
    zs::stop();
    ASSERT_EQ(StartFake(kSteamModeClient), ZARN_STEAM_OK);

    // Lobby 0 stands for the current lobby, and there is none yet.
    EXPECT_EQ(zs::leaveLobby(0), ZARN_STEAM_BAD_ARGUMENT);
    EXPECT_EQ(zs::joinLobby(77), ZARN_STEAM_PENDING);
    steam.Deliver(kSteamLobbyEnterId, SteamLobbyEnter{.lobby = 77, .response = 2});
    EXPECT_EQ(Last(ZARN_STEAM_EVENT_LOBBY_ENTERED).result, ZARN_STEAM_FAILED);
    // This kick names lobby 78, not 77, so it is passed on as an event but must not clear the
    // current lobby.
    steam.Deliver(kSteamLobbyKickedId, SteamLobbyKicked{.lobby = 78, .admin = 1});
    EXPECT_EQ(Last(ZARN_STEAM_EVENT_LOBBY_KICKED).id2, 1u);
    EXPECT_EQ(zs::leaveLobby(0), ZARN_STEAM_OK);
    // Lobby 77 is still the current one after the failed entry and the kick from 78, and the event
    // names it although the caller passed 0.
    EXPECT_EQ(Last(ZARN_STEAM_EVENT_LOBBY_LEFT).id1, 77u);
    EXPECT_EQ(zs::leaveLobby(0), ZARN_STEAM_BAD_ARGUMENT);

    steam.Deliver(kSteamLobbyCreatedId, SteamLobbyCreated{.result = kSteamResultOk, .lobby = 80});
    steam.Deliver(kSteamLobbyKickedId, SteamLobbyKicked{.lobby = 80, .byDisconnect = 5});
    // The record's 5 is reduced to a plain 1: the event says only whether a disconnect was the
    // cause.
    EXPECT_EQ(Last(ZARN_STEAM_EVENT_LOBBY_KICKED).value, 1u);
    // The kick named lobby 80 itself, so nothing remains to leave.
    EXPECT_EQ(zs::leaveLobby(0), ZARN_STEAM_BAD_ARGUMENT);
}

TEST_F(SteamCallbacks, PassOnOnlyTerminatedChatMessages) {
    // Static, because the lambda below captures nothing and can still reach it.
    static std::string entry;
    steam.api.SteamAPI_ISteamMatchmaking_GetLobbyChatEntry = [](SteamMatchmakingInterface*, uint64_t, int32_t,
                                                                uint64_t* sender, void* data, int32_t capacity,
                                                                int32_t* type) -> int32_t {
        *sender = 0;
        *type = kSteamChatEntryMessage;
        // Copies no more than the caller's buffer holds but returns the full length, so the
        // provider can be told of more bytes than it received.
        const size_t size = std::min(entry.size(), static_cast<size_t>(capacity));
        std::memcpy(data, entry.data(), size);
        return static_cast<int32_t>(entry.size());
    };
    zs::stop();
    ASSERT_EQ(StartFake(kSteamModeClient), ZARN_STEAM_OK);

    // "hello" with length 6 takes in its terminator. The 512-byte entry that ends in a zero
    // passes; the 601-byte one does not fit and is dropped, though it is terminated too.
    const std::pair<std::string, bool> cases[] = {
        {std::string("hello", 6), true},
        {std::string(10, 'x'), false},
        {std::string(511, 'y') + '\0', true},
        {std::string(600, 'z') + '\0', false},
    };
    for (const auto& [text, passed] : cases) {
        entry = text;
        // Cleared for each case, so that the count below belongs to this entry alone.
        steam.events.clear();
        steam.Deliver(kSteamLobbyChatMessageId, SteamLobbyChatMessage{.lobby = 2, .user = 8, .entryType = 1});
        const std::vector<ZarnSteamEvent> chats = EventsOf(ZARN_STEAM_EVENT_LOBBY_CHAT);
        ASSERT_EQ(chats.size(), passed ? 1u : 0u) << text.size();
        if (!passed) continue;
        EXPECT_EQ(std::string(chats[0].text1), text.substr(0, text.find('\0')));
        // The user comes from the callback's record; the fake set the entry's own sender to 0.
        EXPECT_EQ(chats[0].id2, 8u);
        EXPECT_EQ(chats[0].value, 1u);
    }
}

TEST_F(SteamCallbacks, ReportOnlyThisApplicationsItems) {
    // Application 1 is not the fake's own, so its download must raise no event.
    steam.Deliver(kSteamDownloadItemResultId, SteamDownloadItemResult{.appId = 1, .item = 5, .result = 1});
    EXPECT_TRUE(EventsOf(ZARN_STEAM_EVENT_DOWNLOAD_RESULT).empty());

    // This fake fills in a size and a folder and then reports failure. The event must not carry
    // either, while the download itself still counts as done.
    steam.api.SteamAPI_ISteamUGC_GetItemInstallInfo = [](SteamUgcInterface*, uint64_t, uint64_t* size, char* folder,
                                                         uint32_t, uint32_t*) {
        *size = 1;
        std::strcpy(folder, "junk");
        return false;
    };
    zs::stop();
    ASSERT_EQ(StartFake(kSteamModeClient), ZARN_STEAM_OK);
    steam.Deliver(kSteamDownloadItemResultId,
                  SteamDownloadItemResult{.appId = FakeSteam::kAppId, .item = 5, .result = 1});
    const ZarnSteamEvent event = Last(ZARN_STEAM_EVENT_DOWNLOAD_RESULT);
    EXPECT_EQ(event.result, ZARN_STEAM_OK);
    EXPECT_EQ(event.id1, 5u);
    EXPECT_EQ(event.id2, 0u);
    EXPECT_STREQ(event.text1, "");
}

TEST_F(SteamCallbacks, TellTheGameServersStory) {
    // The fixture has started the client; this test needs the game server mode instead.
    zs::stop();
    steam.ServeGames();
    steam.api.SteamAPI_ISteamGameServer_GetSteamID = [](SteamGameServerInterface*) -> uint64_t { return 0; };
    ASSERT_EQ(StartFake(kSteamModeGameServer), ZARN_STEAM_OK);

    // Set to something other than 0, so that the later check proves the call wrote to it.
    uint64_t id = 5;
    EXPECT_EQ(zs::gameServerSteamId(&id), ZARN_STEAM_INACTIVE);
    EXPECT_EQ(zs::sendP2PPacket(kSteamP2PGameServer, 1, "x", 1, 0, 0), ZARN_STEAM_INACTIVE);
    ZarnSteamGameServerConfig config{.size = sizeof(config), .gamePort = 27960, .queryPort = 0};
    // A query port of 0 is refused, and the same configuration is accepted once the port is set.
    EXPECT_EQ(zs::gameServerLogOn(&config), ZARN_STEAM_BAD_ARGUMENT);
    config.queryPort = 27961;
    std::strcpy(config.serverName, "arena");
    EXPECT_EQ(zs::gameServerLogOn(&config), ZARN_STEAM_PENDING);
    ZarnSteamEvent event = Last(ZARN_STEAM_EVENT_GAME_SERVER_LOGGED_ON);
    EXPECT_EQ(event.result, ZARN_STEAM_PENDING);
    EXPECT_STREQ(event.text1, "arena");
    // The fake still gives Steam id 0, which the provider treats as a logon not yet finished.
    // Before the logon the same call answered inactive.
    EXPECT_EQ(zs::gameServerSteamId(&id), ZARN_STEAM_PENDING);
    EXPECT_EQ(id, 0u);

    // Sends records under the game server flag, since the callbacks of this mode are registered
    // with it and not with the client's.
    const auto deliver = [&](int32_t callbackId, auto record) {
        steam.Deliver(callbackId, record, kSteamCallbackGameServer);
    };
    deliver(kSteamGameServerConnectedId, SteamGameServerConnected{});
    EXPECT_STREQ(Last(ZARN_STEAM_EVENT_GAME_SERVER_LOGGED_ON).text2, "Steam GameServer logged on");
    deliver(kSteamGameServerConnectFailureId, SteamGameServerConnection{});
    EXPECT_STREQ(Last(ZARN_STEAM_EVENT_GAME_SERVER_DISCONNECTED).text2, "Steam GameServer connection failed");
    deliver(kSteamGameServerDisconnectedId, SteamGameServerConnection{});
    EXPECT_STREQ(Last(ZARN_STEAM_EVENT_GAME_SERVER_DISCONNECTED).text2, "Steam GameServer disconnected");
    // Only response 0 means that the ticket is good; the number itself is repeated in the text.
    for (const auto& [response, result, text] : {std::tuple(0, ZARN_STEAM_OK, "Steam auth response 0"),
                                                 std::tuple(2, ZARN_STEAM_FAILED, "Steam auth response 2")}) {
        deliver(kSteamValidateAuthTicketId, SteamValidateAuthTicket{.user = 11, .response = response});
        event = Last(ZARN_STEAM_EVENT_AUTH_TICKET);
        EXPECT_EQ(event.result, result);
        EXPECT_STREQ(event.text2, text);
        EXPECT_EQ(event.id1, 11u);
    }
    // An id above 32 bits shows that it is not cut short on its way into the event.
    deliver(kSteamGameServerStatsStoredId, SteamGameServerStatsResult{.result = kSteamResultOk, .user = 1ull << 40});
    EXPECT_EQ(Last(ZARN_STEAM_EVENT_GAME_SERVER_STATS_STORED).id1, 1ull << 40);
    deliver(kSteamP2PSessionRequestId, SteamP2PSessionRequest{.remote = 12});
    // The same kind of event serves both sides, so value must name the game server's channel here.
    EXPECT_EQ(Last(ZARN_STEAM_EVENT_P2P_SESSION_REQUEST).value, static_cast<uint32_t>(kSteamP2PGameServer));

    zs::stop();
    // Stopping the provider ends a logged-on game server too, and says so in an event before its
    // callbacks are gone.
    EXPECT_STREQ(Last(ZARN_STEAM_EVENT_GAME_SERVER_DISCONNECTED).text2, "Steam GameServer stopped");
    EXPECT_TRUE(steam.callbacks.empty());
}

}  // namespace
