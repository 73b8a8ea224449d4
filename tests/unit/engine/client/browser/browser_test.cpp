/*
 * Drives the server browser through a client that is handed its packets directly. Commands such as
 * globalservers and localservers put out a request, made-up answers are delivered from chosen
 * addresses, and the CL_UIImport functions show what a menu would then read. Order matters: a
 * master's answer counts only once that master was asked, and CL_PingVisibleServers is called
 * again after the answer to a ping before the list is read.
 */
#include <gmock/gmock.h>

#include "base/text/info.h"
#include "engine/client/browser/pings.h"
#include "engine/client/browser/server_cache.h"
#include "engine/client/browser/server_lists.h"
#include "engine/client/browser/server_status.h"
#include "engine/client/modules/ui_server_lists.h"
#include "engine/common/net/address.h"
#include "tests/support/client/test_client.h"

using testing::HasSubstr;

namespace {

const net_address_t kMaster = Address("192.0.2.200:27950");

/// Names the servers 10.0.x.y:27960 for a run of numbers.
std::string MasterAnswer(int first, int count) {
    // A record is a backslash, four address bytes and the port with its high byte first: 0x6D38 is
    // 27960. Number 259 is 1 * 256 + 3 and so becomes 10.0.1.3.
    std::string answer = "getserversResponse";
    for (int n = first; n < first + count; ++n)
        answer += {'\\', 10, 0, static_cast<char>(n >> 8), static_cast<char>(n), 0x6D, 0x38};
    return answer + "\\EOT";
}

class Browser : public testing::Test {
protected:
    // The master is set without a port, yet answers from its port 27950 must be accepted.
    void AskMaster() { client.Run("set sv_master2 192.0.2.200; globalservers 0 91"); }

    std::string InfoOf(int source, int index, const char* key) {
        char info[kMaxInfoString];
        CL_UIImport_ServerInfoInto(source, index, info, sizeof(info));
        return Info_ValueForKey(info, key);
    }

    TestClient client;
};

TEST_F(Browser, OnlyAMasterThatWasAskedFillsTheList) {
    AskMaster();
    client.DeliverConnectionless(Address("192.0.2.201:27950"), MasterAnswer(0, 5));
    EXPECT_EQ(CL_UIImport_ServerCount(kSourceInternet), kAwaitingMaster);

    client.DeliverConnectionless(kMaster, MasterAnswer(0, 300));
    // Overlaps the larger answer before it. The list must end at 260 entries with server 259 at
    // index 259, so servers 260 to 299 of that answer are not kept.
    client.DeliverConnectionless(kMaster, MasterAnswer(250, 10));
    EXPECT_EQ(CL_UIImport_ServerCount(kSourceInternetAlias), 260);
    EXPECT_EQ(InfoOf(kSourceInternet, 259, "addr"), "10.0.1.3:27960");

    // A slash opens an IPv6 record: 2 + 13 + 1 = 16 address bytes, then the port.
    client.DeliverConnectionless(kMaster,
                                 "getserversExtResponse/\x20\x01" + std::string(13, '\0') + "\x01\x6D\x38\\EOT");
    EXPECT_EQ(InfoOf(kSourceInternet, 260, "addr"), "[2001::1]:27960");
}

TEST_F(Browser, ServersBeyondTheListReplaceThoseThatDoNotAnswer) {
    AskMaster();
    // Thirty answers of 137 make 4110 servers. With 14 of them in the overflow, 4096 are in the
    // list itself.
    for (int first = 0; first < 4110; first += 137) client.DeliverConnectionless(kMaster, MasterAnswer(first, 137));
    EXPECT_THAT(client.TakeOutput(), HasSubstr("(total 4110)"));
    EXPECT_EQ(clBrowser.overflow.size(), 14u);

    CL_UIImport_MarkServerVisible(kSourceInternet, 0, true);
    CL_PingVisibleServers(kSourceInternet);
    // The ping of the first call is still unanswered here, which must not yet count as a server
    // that does not answer.
    CL_PingVisibleServers(kSourceInternet);
    EXPECT_EQ(InfoOf(kSourceInternet, 0, "addr"), "10.0.0.0:27960") << "its ping is still under way";

    CL_ClearPingSlot(0);
    CL_PingVisibleServers(kSourceInternet);
    EXPECT_EQ(InfoOf(kSourceInternet, 0, "addr"), "10.0.16.13:27960");
}

TEST_F(Browser, AScanFindsAServerAndAPingDescribesIt) {
    const net_address_t server = Address("10.0.0.5");
    const std::string answer =
        "infoResponse\n\\protocol\\91\\hostname\\" + std::string(40, 'h') + "\\clients\\3\\nettype\\9";
    client.Run("localservers");
    // The repeat must not add a second entry, nor the answer with protocol 5 a first one, hence
    // the count of 1.
    for (int twice = 0; twice < 2; ++twice) client.DeliverConnectionless(server, answer);
    client.DeliverConnectionless(Address("10.0.0.6"), "infoResponse\n\\protocol\\5");
    ASSERT_EQ(CL_UIImport_ServerCount(kSourceLocal), 1);

    CL_UIImport_MarkServerVisible(kSourceLocal, kAllServers, true);
    EXPECT_TRUE(CL_PingVisibleServers(kSourceLocal));
    client.DeliverConnectionless(server, answer);
    CL_PingVisibleServers(kSourceLocal);
    EXPECT_FALSE(CL_PingVisibleServers(kSourceLocal));

    // The answer is delivered at once, and even so the ping must read at least 1.
    EXPECT_GE(CL_UIImport_ServerPing(kSourceLocal, 0), 1);
    EXPECT_EQ(InfoOf(kSourceLocal, 0, "hostname"), std::string(31, 'h'));
    EXPECT_EQ(InfoOf(kSourceLocal, 0, "clients"), "3");
    EXPECT_EQ(InfoOf(kSourceLocal, 0, "nettype"), "1");
}

TEST_F(Browser, StatusAnswersGoToWhoeverAsked) {
    const std::string answer = "statusResponse\n\\mapname\\arena\n5 20 \"Ann Lee\"\n";
    char text[256];
    EXPECT_FALSE(CL_ServerStatusRequest("10.0.0.5", text));
    client.Run("serverstatus 10.0.0.6");
    client.DeliverConnectionless(Address("10.0.0.5"), answer);
    EXPECT_EQ(client.TakeOutput(), "");
    ASSERT_TRUE(CL_ServerStatusRequest("10.0.0.5", text));
    EXPECT_STREQ(text, "\\mapname\\arena\\\\5 20 \"Ann Lee\"\\");

    client.DeliverConnectionless(Address("10.0.0.6"), answer);
    EXPECT_THAT(client.TakeOutput(), HasSubstr("0    5      20    \"Ann Lee\"\n"));
}

TEST_F(Browser, FavouritesAreAddedSortedAndRemoved) {
    for (int n = 0; n < kMaxOtherServers; ++n) {
        ASSERT_EQ(CL_UIImport_AddServer(kSourceFavorites, n % 2 ? "b" : "A", ("10.0.0." + std::to_string(n)).c_str()),
                  kServerAdded);
    }
    // The list is full by now, so a known address has to be looked for before the room is checked.
    EXPECT_EQ(CL_UIImport_AddServer(kSourceFavorites, "", "10.0.0.5"), kServerAlreadyListed);
    EXPECT_EQ(CL_UIImport_AddServer(kSourceFavorites, "", "10.0.1.0"), kServerListFull);
    EXPECT_EQ(CL_UIImport_CompareServers(kSourceFavorites, kSortByHostName, false, 0, 1), -1);
    EXPECT_EQ(CL_UIImport_CompareServers(kSourceFavorites, kSortByHostName, true, 0, 1), 1);
    EXPECT_EQ(CL_UIImport_CompareServers(kSourceFavorites, kSortByHostName, false, 0, kMaxOtherServers), 0);

    CL_UIImport_RemoveServer(kSourceFavorites, "10.0.0.0");
    EXPECT_EQ(CL_UIImport_ServerCount(kSourceFavorites), kMaxOtherServers - 1);
    // Removal closes the gap: server 127 moves from index 127 to 126.
    EXPECT_EQ(InfoOf(kSourceFavorites, 126, "addr"), "10.0.0.127:27960");
    // The slot that the last one left is no entry.
    EXPECT_EQ(InfoOf(kSourceFavorites, 127, "addr"), "");
    EXPECT_EQ(CL_UIImport_ServerPing(kSourceFavorites, 127), -1);
}

TEST_F(Browser, TheCacheKeepsFavouritesAndADamagedOneLoadsEmpty) {
    CL_UIImport_AddServer(kSourceFavorites, "home", "10.0.0.5:1234");
    AskMaster();
    CL_SaveServerCache();
    CL_ClearServerLists();
    CL_LoadServerCache();
    EXPECT_EQ(InfoOf(kSourceFavorites, 0, "hostname") + InfoOf(kSourceFavorites, 0, "addr"), "home10.0.0.5:1234");

    std::string file = *client.ReadFile("servercache.dat");
    ASSERT_EQ(file.size(), 12u + 709632);
    // One byte short. The favourite loaded above must go too, so a refused file empties the list
    // instead of leaving it as it was.
    CL_ParseServerCache(AsBytes(file).first(file.size() - 1));
    EXPECT_EQ(CL_UIImport_ServerCount(kSourceFavorites), 0);

    // The 12 bytes at the front stay, so the file is accepted, but no string in it ends. The name
    // must still be cut at 31 characters.
    std::fill(file.begin() + 12, file.end(), 'x');
    CL_ParseServerCache(AsBytes(file));
    EXPECT_EQ(InfoOf(kSourceFavorites, 0, "hostname"), std::string(31, 'x'));
}

}  // namespace
