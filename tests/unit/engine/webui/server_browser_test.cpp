/*
 * Drives the page's server browser through its entry points and checks the events it queues for
 * the page. A test starts a refresh or a query, feeds in answers as if they had come from the
 * network, and reads the events back through the fixture. Reading drains them, so a call whose
 * result is unused discards events the test does not care about. Time passes just through Advance,
 * which is how deadlines are reached. The browser's state is global, so the fixture clears it
 * before each test.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "abi/steam/application.h"
#include "engine/client/browser/server_lists.h"
#include "engine/client/state/client_static.h"
#include "engine/common/net/address.h"
#include "engine/webui/browser/server_browser.h"
#include "engine/webui/host/host_state.h"
#include "engine/webui/webui.h"
#include "tests/support/client/test_client.h"

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

namespace {

struct PageEvent {
    std::string name, payload;
};

class ServerBrowserTest : public testing::Test {
protected:
    // The client member is constructed before this body runs, so the resets work on a client that
    // is already up.
    ServerBrowserTest() {
        CL_WebHost_ResetState();
        CL_ClearServerLists();
        clBrowser.local.count = clBrowser.internet.count = clBrowser.favorites.count = 0;
        clStatic.realTime = 100000;
    }

    /// The events queued for the page since the last call, oldest first.
    std::vector<PageEvent> TakeEvents() {
        const PageEventRing& ring = CL_WebHost_State().events;
        std::vector<PageEvent> events;
        // Ids start at 1 and id n lies in slot (n - 1) % kPageEventRingSize. seen_ is the last id
        // already taken: with seen_ at 5 and the counter at 7, ids 6 and 7 are read from slots 5
        // and 6. Take the events before more than a whole ring is queued, because newer events
        // reuse the slots of older ones.
        for (uint32_t id = seen_ + 1; id <= ring.idCounter; ++id) {
            const PageEventRecord& record = ring.records[(id - 1) % kPageEventRingSize];
            events.push_back({record.name, record.payload});
        }
        seen_ = ring.idCounter;
        return events;
    }
    std::vector<std::string> TakeEventNames() {
        std::vector<std::string> names;
        for (const PageEvent& event : TakeEvents()) names.push_back(event.name);
        return names;
    }

    // Uses EXPECT because ASSERT does not compile in a function that returns a value; text that
    // does not parse fails the test but still yields an address.
    static net_address_t Address(const char* text) {
        net_address_t address{};
        EXPECT_NE(NET_ParseAddress(text, address), kAddressInvalid) << text;
        return address;
    }

    // Moves the clock before running both periodic checks, so a deadline that falls within the
    // step is seen by this call and not by the next one.
    void Advance(int ms) {
        clStatic.realTime += ms;
        CL_WebHost_CheckServerRefresh();
        CL_WebHost_ExpireServerQuery();
    }

    TestClient client;

private:
    uint32_t seen_ = 0;
};

TEST_F(ServerBrowserTest, WithoutSteamListsEachModeSaysWhichSourceServesIt) {
    struct Case {
        int mode;
        const char* source;
        const char* reason;
    };
    const Case cases[] = {
        {1, "\"source\":\"local\"", "Steamworks server browser is not available in this build"},
        {2, "\"source\":\"global\"", "friends fallback mapped to global source"},
        {4, "\"source\":\"favorites\"", "history fallback mapped to favorites source"},
        {9, "\"modeLabel\":\"internet\"", "Steamworks server browser is not available in this build"},
    };
    for (const Case& item : cases) {
        ASSERT_TRUE(CL_WebHost_RefreshServers(item.mode));
        const std::vector<PageEvent> events = TakeEvents();
        // More events may follow these two, so just a minimum is fixed. It has to be an ASSERT,
        // because the indexing below needs both.
        ASSERT_GE(events.size(), 2u) << item.mode;
        EXPECT_EQ(events[0].name, "servers.refresh.start");
        EXPECT_EQ(events[1].name, "servers.refresh.compatibility");
        EXPECT_THAT(events[1].payload, HasSubstr(item.source)) << item.mode;
        EXPECT_THAT(events[1].payload, HasSubstr(item.reason)) << item.mode;
        EXPECT_EQ(CL_WebHost_State().refresh.lastMode, item.mode);
    }
}

TEST_F(ServerBrowserTest, ALocalRefreshWithoutAnswersEndsAtItsDeadline) {
    CL_WebHost_RefreshServers(1);
    TakeEvents();
    // The steps add up to 999, 10999 and then 15000 ms. Nothing is reported at 10999 and the end
    // has come by 15000, so the deadline lies between those two.
    Advance(999);
    Advance(10000);
    EXPECT_THAT(TakeEventNames(), IsEmpty());
    Advance(4001);
    EXPECT_THAT(TakeEventNames(), ElementsAre("servers.refresh.end"));
    EXPECT_FALSE(CL_WebHost_State().refresh.running);

    CL_WebHost_RepeatServerRefresh();
    EXPECT_THAT(TakeEventNames(), Contains("servers.refresh.start")) << "the last mode runs again";
}

TEST_F(ServerBrowserTest, AnswersOfTheRefreshedListReachThePage) {
    CL_WebHost_RefreshServers(1);
    clBrowser.pingSource = kSourceLocal;
    TakeEvents();
    CL_WebHost_OnServerInfoPacket(Address("10.0.0.2:27960"), "\\hostname\\Arena\\mapname\\dm1\\clients\\3", 40);
    const std::vector<PageEvent> events = TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    // The id is the IPv4 address as one number, first byte highest, and then the port: 10 *
    // 16777216 + 2 = 167772162.
    EXPECT_EQ(events[0].name, "servers.details.167772162_27960.response");
    // The answer names no player limit and no game folder, so the row carries 0 and baseb3 in
    // their place.
    EXPECT_THAT(events[0].payload, HasSubstr(R"("name":"Arena","numPlayers":3,"maxPlayers":0,"ping":40,"map":"dm1")"));
    EXPECT_THAT(events[0].payload, HasSubstr(R"("gamedir":"baseb3")"));
}

TEST_F(ServerBrowserTest, AServerThatAnswersOverBothFamiliesHasOneRow) {
    CL_WebHost_RefreshServers(1);
    clBrowser.pingSource = kSourceLocal;
    TakeEvents();
    CL_WebHost_OnServerInfoPacket(Address("[fe80::1%1]:27960"), "\\hostname\\Arena", 3);
    CL_WebHost_OnServerInfoPacket(Address("192.0.2.2:27960"), "\\hostname\\Arena", 3);
    EXPECT_THAT(TakeEventNames(), ElementsAre("servers.details.3221225986_27960.response"));
}

TEST_F(ServerBrowserTest, FavouritesAreAddedOnceAndRemovedWithTheirSlot) {
    // The argument holds address, port and a flag on separate lines, where 1 adds and 0 removes.
    // Adding a server again still returns true but leaves the count alone, so three calls make two
    // favourites.
    EXPECT_TRUE(CL_WebHost_SetFavoriteServer("10.0.0.5\n27961\n1"));
    EXPECT_TRUE(CL_WebHost_SetFavoriteServer("10.0.0.5\n27961\n1"));
    EXPECT_TRUE(CL_WebHost_SetFavoriteServer("10.0.0.6\n27960\n1"));
    ASSERT_EQ(clBrowser.favorites.count, 2);
    EXPECT_STREQ(clBrowser.favorites.slots[0].hostName, "10.0.0.5:27961");
    EXPECT_EQ(clBrowser.favorites.slots[0].ping, kNotPinged);
    EXPECT_EQ(client.ReadFile("servercache.dat").value_or("").size(), 12u + 709632u) << "the cache is saved";

    // Removing slot 0 moves the later entry down, which keeps the used slots together at the
    // front.
    EXPECT_TRUE(CL_WebHost_SetFavoriteServer("10.0.0.5\n27961\n0"));
    ASSERT_EQ(clBrowser.favorites.count, 1);
    EXPECT_STREQ(clBrowser.favorites.slots[0].hostName, "10.0.0.6:27960");
    EXPECT_EQ(clBrowser.favorites.slots[1].address.type, kAddressNone) << "the freed slot is cleared";

    EXPECT_FALSE(CL_WebHost_SetFavoriteServer("\n27960\n1")) << "an address that does not parse";
    EXPECT_EQ(clBrowser.favorites.count, 1);
}

TEST_F(ServerBrowserTest, ALegacyStatusAnswerGivesDetailsRulesAndPlayers) {
    CL_WebHost_QueryServerDetails("10.0.0.2\n27960");
    const net_address_t server = Address("10.0.0.2:27960");
    EXPECT_FALSE(CL_WebHost_OnServerStatusPacket(Address("10.0.0.3:27960"), "\\hostname\\Other"));
    ASSERT_TRUE(CL_WebHost_OnServerStatusPacket(server, "\\hostname\\Arena\\g_needpass\\1"));
    // The name ends at the next quote even when a backslash stands before it. It is therefore
    // Mira, a space and one backslash, which JSON escaping doubles. The line sent after this one
    // lacks a quoted name and gives no player.
    CL_WebHost_OnServerRulesText(server, "12 34 \"Mira \\\"the\\\" Bold\"");
    CL_WebHost_OnServerRulesText(server, "7 only");
    CL_WebHost_OnServerStatusTimeout(server);
    const std::vector<PageEvent> events = TakeEvents();
    std::vector<std::string> names;
    for (const PageEvent& event : events) names.push_back(event.name);
    EXPECT_THAT(names, ElementsAre("servers.details.167772162_27960.response", "servers.rules.167772162_27960.response",
                                   "servers.rules.167772162_27960.response", "servers.rules.167772162_27960.end",
                                   "servers.players.167772162_27960.response", "servers.players.167772162_27960.end"));
    EXPECT_THAT(events[0].payload, HasSubstr(R"("password":true)"));
    EXPECT_THAT(events[1].payload,
                HasSubstr(R"({"id":"167772162_27960","ip":167772162,"port":27960,"rule":"hostname","value":"Arena"})"));
    EXPECT_THAT(events[4].payload, HasSubstr(R"("name":"Mira \\","score":12,"time":34)"));
    EXPECT_FALSE(CL_WebHost_State().details.active);
}

TEST_F(ServerBrowserTest, AnUnansweredQueryFailsAfterItsDeadline) {
    CL_WebHost_QueryServerDetails("10.0.0.2\n27960");
    // Together with the step of 1 below this makes exactly 5000 ms, so the deadline counts as
    // reached at 5000 and not just after it.
    Advance(4999);
    EXPECT_THAT(TakeEventNames(), IsEmpty());
    Advance(1);
    EXPECT_THAT(TakeEventNames(),
                ElementsAre("servers.details.167772162_27960.failed", "servers.rules.167772162_27960.failed",
                            "servers.players.167772162_27960.failed"));
    EXPECT_FALSE(CL_WebHost_State().details.active);
}

TEST_F(ServerBrowserTest, AnIPv6ServerIsAskedAtItsOwnAddress) {
    CL_WebHost_QueryServerDetails("[::1]:27970");
    const ServerDetailsQuery& query = CL_WebHost_State().details;
    ASSERT_TRUE(query.active);
    EXPECT_EQ(query.address.type, kAddressIPv6);
    // An IPv6 address does not fit the 32-bit number of the id, so 0 stands there, while the query
    // keeps the full address to which the answer below belongs.
    EXPECT_STREQ(query.id, "0_27970");
    EXPECT_TRUE(CL_WebHost_OnServerStatusPacket(Address("[::1]:27970"), "\\hostname\\Six"));
    EXPECT_THAT(TakeEventNames(), Contains("servers.details.0_27970.response"));
}

TEST_F(ServerBrowserTest, ASteamListAnswerCountsOnlyForTheRetailGame) {
    ServerRefreshState& refresh = CL_WebHost_State().refresh;
    refresh.running = refresh.steamList = true;
    ZarnSteamEvent event{.size = sizeof(event), .type = ZARN_STEAM_EVENT_SERVER_RESPONDED};
    event.server = {.size = sizeof(ZarnSteamServerInfo), .ip = 0x0A000002, .gamePort = 27960, .ping = 30};
    event.server.appId = RETAIL_STEAM_APP_NUMBER + 1;
    CL_WebHost_OnSteamServerEvent(event);
    EXPECT_THAT(TakeEventNames(), IsEmpty());
    event.server.appId = RETAIL_STEAM_APP_NUMBER;
    CL_WebHost_OnSteamServerEvent(event);
    EXPECT_THAT(TakeEventNames(), ElementsAre("servers.details.167772162_27960.response"));
}

}  // namespace
