/*
 * Runs the client's workshop downloads, auth tickets and profile identity against a fake Steam
 * library. A test sets the fake's items, function table or events, calls the frame or send
 * function by hand, and reads the outcome from cvars, the connection state, the captured packet or
 * the console output. The last test needs no Steam at all, since muting works from the
 * configstrings alone.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "base/text/text.h"
#include "engine/client/download/workshop_phase.h"
#include "engine/client/identity/players.h"
#include "engine/client/identity/steam_identity.h"
#include "engine/client/net/auth_ticket.h"
#include "engine/client/state/client_static.h"
#include "engine/common/cvar/cvar.h"
#include "engine/platform/steam/host.h"
#include "engine/platform/system.h"
#include "tests/support/client/test_client.h"
#include "tests/unit/engine/platform/steam/fake_steam_library.h"

using testing::HasSubstr;
using testing::Not;

namespace {

class ClientWithSteam : public testing::Test {
protected:
    // This body runs before the members are destroyed, so the ticket, the workshop phase and the
    // provider end while the fake library and the client still exist.
    ~ClientWithSteam() override {
        CL_CancelAuthTicket();
        CL_WorkshopShutdown();
        SteamProvider_Shutdown();
    }

    // Kept apart from construction, so that a test can replace entries of the fake's table before
    // the provider starts.
    void Start() {
        SteamProvider_Startup(kSteamModeClient);
        CL_WorkshopInit();
    }

    void Install(uint64_t item) {
        const std::string folder = client.Root() + "/item" + std::to_string(item);
        std::filesystem::create_directory(folder);
        steam->items[item] = {kSteamItemInstalled, folder};
    }

    TestClient client;
    FakeSteamLibrary fakeSteam;
    FakeSteam* const steam = fakeSteam.State();
};

TEST_F(ClientWithSteam, WorkshopItemsComeOneByOneAndAFailedOneIsSkipped) {
    Start();
    Install(1);
    // Items 2 and 3 have entries but are not installed. Item 1 is, so the first frame passes over
    // it and shows 2 of 3.
    steam->items[2] = steam->items[3] = {};
    client.Connect();
    client.Deliver(ServerMessage().GameState({{kConfigWorkshopItems, "1 2 3"}}));
    CL_WorkshopFrame();
    EXPECT_STREQ(Cvar_TextOf("cl_downloadName"), "Workshop item 2 of 3");
    EXPECT_STREQ(Cvar_TextOf("cl_downloadSize"), "5000000000");

    steam->Send(ZARN_STEAM_EVENT_DOWNLOAD_RESULT, ZARN_STEAM_FAILED, 2);
    CL_WorkshopFrame();
    EXPECT_STREQ(Cvar_TextOf("cl_downloadItem"), "3");

    // The frame that finds the last item installed only goes back to CONN_CONNECTED; the level is
    // primed one frame later.
    Install(3);
    CL_WorkshopFrame();
    EXPECT_EQ(clStatic.state, CONN_CONNECTED);
    CL_WorkshopFrame();
    EXPECT_EQ(clStatic.state, CONN_PRIMED);
    EXPECT_EQ(Cvar_IntOf("cl_workshopDownloadActive"), 0);
}

TEST_F(ClientWithSteam, TheLevelStillLoadsWhenTheProviderStops) {
    Start();
    steam->items[2] = {};
    client.Connect();
    client.Deliver(ServerMessage().GameState({{kConfigWorkshopItems, "2"}}));
    // Item 2 is still pending here, and without a provider it could never finish, so the next
    // frame must go on without it.
    SteamProvider_Shutdown();
    CL_WorkshopFrame();
    EXPECT_EQ(clStatic.state, CONN_PRIMED);
}

TEST_F(ClientWithSteam, ATicketIsSentOnlyWhenItFitsOneDatagram) {
    // Static, because the lambda below becomes a plain function pointer and so cannot capture a
    // local.
    static uint32_t ticketSize;
    steam->table.getAuthSessionTicket = [](void*, uint32_t, uint32_t* size, uint32_t* handle) -> int32_t {
        *size = ticketSize;
        *handle = 1;
        return ZARN_STEAM_OK;
    };
    steam->table.cancelAuthTicket = [](uint32_t) {};
    steam->table.beginAuthSession = [](const void*, uint32_t, uint64_t) -> int32_t { return ZARN_STEAM_OK; };
    steam->table.endAuthSession = [](uint64_t) {};
    Start();

    // The packet has 25 bytes besides the ticket: 4 in front, 13 for "getchallenge " and 8 more
    // that begin with the account. So 1375 fills 1400 bytes exactly and 1376 is one too many. The
    // M is the byte 77.
    ticketSize = 1376;
    EXPECT_FALSE(CL_SendTicketChallengeRequest(Address("localhost")));
    ticketSize = 1375;
    ASSERT_TRUE(CL_SendTicketChallengeRequest(Address("localhost")));
    const std::string packet = client.TakePacket();
    EXPECT_EQ(packet.size(), 1400u);
    EXPECT_EQ(packet.substr(4, 14), "getchallenge M") << "the account, 77, follows the blank";
}

TEST_F(ClientWithSteam, TheNameFollowsTheProfileAndSaysSoOnce) {
    steam->table.status = [](ZarnSteamStatus* status) -> int32_t {
        *status = {.size = status->size, .capabilities = ~uint64_t{0}, .steamId = 77, .loggedOn = 1};
        // The semicolon is dropped on the way to the name cvar, which gives Ann, and the country
        // is put in capitals.
        B_strncpyz(status->personaName, "An;n");
        B_strncpyz(status->ipCountry, "se");
        return ZARN_STEAM_OK;
    };
    Start();
    CL_SteamIdentityFrame();
    EXPECT_STREQ(Cvar_TextOf("country"), "SE");
    EXPECT_THAT(client.TakeOutput(), Not(HasSubstr("follows your Steam profile")));

    // Both renames are undone, but only the first one prints the notice.
    for (const bool first : {true, false}) {
        client.Run("name Bob");
        CL_KeepSteamIdentity();
        EXPECT_STREQ(Cvar_TextOf("name"), "Ann");
        EXPECT_EQ(client.TakeOutput().find("follows your Steam profile") != std::string::npos, first);
    }

    client.Run("cl_steamNameLock 0; name Bob");
    CL_SteamIdentityFrame();
    EXPECT_STREQ(Cvar_TextOf("name"), "Bob");
}

TEST(Players, AreMutedByTheAccountInTheirConfigstring) {
    TestClient client;
    client.Connect();
    client.Deliver(ServerMessage().GameState({{kConfigPlayers + 2, "\\n\\^1Red\\st\\76561198000000001"}}));

    ClientSteamInfo info;
    ASSERT_TRUE(CL_ParseClientSteamInfo(2, info));
    EXPECT_STREQ(info.cleanName, "Red");
    // The toggle returns the new state, so the second call unmutes. Slot 3 has no configstring
    // here and stays unmuted throughout.
    for (const bool muted : {true, false}) {
        EXPECT_EQ(CL_ToggleSteamIdMute(76561198000000001), muted);
        EXPECT_EQ(CL_IsClientMuted(2), muted);
        EXPECT_FALSE(CL_IsClientMuted(3));
    }
}

}  // namespace
