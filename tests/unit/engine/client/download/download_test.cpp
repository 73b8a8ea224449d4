/*
 * Fetches one small pak in the ways the client knows: in blocks from the game server, by a
 * redirect to a web server, and in the background for a map. The fixture connects a client,
 * announces the pak in a game state and then plays the server's part; OneShotWebServer does so for
 * HTTP. Tests look at the commands sent back, at the files left behind and at whether the map can
 * be opened. The transfers advance only when their perform functions are called, so the helpers
 * loop until nothing is in progress.
 */
#include <gmock/gmock.h>

#include "engine/client/client.h"
#include "engine/client/download/background_download.h"
#include "engine/client/download/http_redirect.h"
#include "engine/client/download/pak_checks.h"
#include "engine/client/download/progress.h"
#include "engine/client/download/workshop_list.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/files/files.h"
#include "engine/common/files/pure.h"
#include "tests/support/client/test_client.h"
#include "tests/unit/engine/client/download/web_server.h"

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::Optional;
using testing::StartsWith;

namespace {

const std::vector<PakMember> kMembers = {{"maps/extra.bsp", std::string(300, 'm'), false}};
// Built from kMembers at start-up, so it must stay below it.
const std::string kPak = MakePak(kMembers);

int ChecksumOfPak() {
    // A core of its own mounts the same members, and the file system works out the checksum that a
    // server would announce.
    TestCore core;
    core.AddPak("extra.pk3", kMembers);
    return FS_PakChecksumByName("baseb3/extra.pk3");
}

std::string Damaged(std::string pak) {
    // Flips one bit behind the signature. The length stays the same and the file still looks like
    // a pak, so only the checksum can refuse it.
    pak[100] ^= 1;
    return pak;
}

class Download : public testing::Test {
protected:
    void SendGameState(const std::string& serverInfo = "\\sv_allowDownload\\1",
                       const std::string& name = "baseb3/extra") {
        // Configstring 1 lists the checksum and the name of a pak that the client does not have,
        // which sets off the download. The name has no extension; the client adds .pk3 when it
        // asks.
        client.Deliver(ServerMessage().GameState(
            {{0, serverInfo},
             {1, "\\sv_referencedPaks\\" + std::to_string(checksum) + "\\sv_referencedPakNames\\" + name}}));
    }

    void SendBlock(int block, std::string_view file) {
        constexpr size_t kBlockBytes = 200;
        // A file of 300 bytes gives blocks of 200 and 100 bytes and then empty ones. The start is
        // held at the file's size because substr throws beyond it. An empty block marks the end of
        // the file.
        client.Deliver(
            ServerMessage().DownloadBlock(block, file.substr(std::min(block * kBlockBytes, file.size()), kBlockBytes),
                                          static_cast<int>(file.size())));
    }

    void SendFile(std::string_view file) {
        // Four blocks cover kPak together with the empty one that ends it.
        for (int block = 0; block < 4; ++block) SendBlock(block, file);
    }

    void Redirect(const OneShotWebServer& web) {
        SendGameState("\\sv_allowDownload\\1\\sv_dlURL\\" + web.Url() + "/");
        while (CL_cURL_InProgress()) CL_cURL_PerformDownload();
    }

    std::string FetchInBackground(const std::string& url, const std::string& name) {
        // Has to be set before the command, which builds its address from it.
        Cvar_Store("cl_dlURL", url.c_str());
        const std::string output = client.Run("dlmap " + name);
        while (Com_DL_InProgress()) Com_DL_Perform();
        // The result is printed while the transfer runs, after the command itself has returned, so
        // both outputs are joined.
        return output + client.TakeOutput();
    }

    static bool HasMap() { return FS_FOpenFileRead("maps/extra.bsp", nullptr) > 0; }
    // Matches part of a name, so a temporary file left by a broken transfer is caught as well as
    // the pak.
    void ExpectNothingLeft() { EXPECT_THAT(client.FilesIn(""), Not(Contains(HasSubstr("extra")))); }
    void SetUp() override { client.Connect(); }

    // Declared before the client and therefore initialised first: the core inside ChecksumOfPak is
    // gone again before the client's own is set up.
    const int checksum = ChecksumOfPak();
    TestClient client;
};

TEST_F(Download, APakArrivesInBlocksDespiteRepeatsAndGaps) {
    SendGameState();
    // Block 2 comes too early, and 0 and 1 come twice. None of these may be written or
    // acknowledged, so each nextdl is sent once and in order.
    for (const int block : {0, 0, 2, 1, 1, 2, 3}) SendBlock(block, kPak);
    EXPECT_THAT(client.TakeCommands(),
                ElementsAre("download baseb3/extra.pk3", "nextdl 0", "nextdl 1", "nextdl 2", "nextdl 3", "donedl"));
    EXPECT_TRUE(HasMap());

    SendGameState();
    // The pak is now present, so the same game state leads on without a download.
    EXPECT_EQ(clStatic.state, CONN_PRIMED);
}

TEST_F(Download, ADamagedPakIsADropErrorAndLeavesNoFile) {
    SendGameState();
    EXPECT_EQ(RaisedError([&] { SendFile(Damaged(kPak)); }), "Incorrect checksum for file: baseb3/extra.pk3");
    ExpectNothingLeft();
}

TEST_F(Download, WhatIsNoPakIsSkippedAndNotAskedForAgain) {
    SendGameState();
    SendBlock(0, std::string(300, 'x'));
    // Still on its way when the client gave up after block 0. It is answered with another stopdl,
    // the last command in the list.
    SendBlock(1, std::string(300, 'x'));
    EXPECT_THAT(client.TakeCommands(), ElementsAre("download baseb3/extra.pk3", "stopdl", "donedl", "stopdl"));

    SendGameState();
    // The pak is still missing, but having been skipped once it no longer holds up the connection.
    EXPECT_EQ(clStatic.state, CONN_PRIMED);
    ExpectNothingLeft();
}

TEST_F(Download, BeingDisconnectedHalfWayLeavesNoFile) {
    SendGameState();
    SendBlock(0, kPak);
    client.Deliver(ServerMessage().Command(1, "disconnect kicked").Snapshot(1, 0, {}));
    EXPECT_EQ(clStatic.state, CONN_DISCONNECTED);
    EXPECT_STREQ(Cvar_TextOf("com_errorMessage"), "Server disconnected: kicked");
    ExpectNothingLeft();
}

TEST_F(Download, AHostileNameIsNeverAskedFor) {
    // These climb out of the folder, start at a root or a drive, name no folder, or contain an @
    // or a semicolon.
    for (const char* name :
         {"../extra", "baseb3/../../extra", "/tmp/extra", "extra", "c:/extra", "baseb3/a@../b", "baseb3/a;quit"}) {
        SendGameState("\\sv_allowDownload\\1", name);
        EXPECT_THAT(client.TakeCommands(), Not(Contains(StartsWith("download")))) << name;
    }
}

TEST_F(Download, WithBothWaysClosedItIsADropError) {
    Cvar_Store("cl_allowDownload", "5");
    EXPECT_THAT(RaisedError([&] { SendGameState("\\sv_allowDownload\\3"); }),
                Optional(HasSubstr("UDP Downloads are disabled")));
}

TEST_F(Download, ARedirectLeavesTheServerAndComesBack) {
    OneShotWebServer web(kPak);
    // Stands for the address that the player connected to, which the client needs in order to
    // return after the download.
    Cvar_Store("cl_reconnectArgs", "192.0.2.1");
    Redirect(web);
    EXPECT_THAT(web.Request(), StartsWith("GET /baseb3/extra.pk3 "));
    EXPECT_THAT(client.TakeCommands(), ElementsAre("disconnect"));
    EXPECT_TRUE(HasMap());
    // The return is queued as a command, and the empty Run carries it out.
    EXPECT_THAT(client.Run(""), HasSubstr("192.0.2.1 resolved to"));
}

TEST_F(Download, AFailedRedirectIsADropErrorAndLeavesNoFile) {
    const struct {
        std::string body, status, error;
    } kCases[] = {
        {"<html>This is not the pak that you asked for.</html>", "200 OK", "invalid pak signature"},
        {"", "200 OK", "invalid pak signature"},
        {kPak, "404 Not Found", "Code: 404"},
        {Damaged(kPak), "200 OK", "Incorrect checksum"},
        {"", "302 Found\r\nLocation: file:///etc/passwd", "Download Error"},
    };
    for (const auto& [body, status, error] : kCases) {
        const OneShotWebServer web(body, status);
        // The round before ended by leaving the server, so a new connection is needed.
        client.Connect();
        EXPECT_THAT(RaisedError([&] { Redirect(web); }), Optional(HasSubstr(error)));
        ExpectNothingLeft();
        CL_LeaveServer(false);
    }
}

TEST_F(Download, InTheBackgroundAPakNeverReplacesAnother) {
    client.AddPak("a+b.pk3", {{"other.txt", "kept"}});
    const std::string older = *client.ReadFile("a+b.pk3");

    OneShotWebServer web(kPak);
    EXPECT_THAT(FetchInBackground(web.Url() + "/", "some/where/a+b"), HasSubstr("downloaded"));
    // The folders are dropped from the name, and the plus is escaped because it can stand for a
    // space in an address.
    EXPECT_THAT(web.Request(), StartsWith("GET /a%2Bb "));
    // The new pak was saved, but not under the name that was taken.
    EXPECT_EQ(client.ReadFile("a+b.pk3"), older);
    // The first download brought maps/extra.bsp with it, so this one is turned down although no
    // pak is called extra.
    EXPECT_THAT(FetchInBackground(web.Url(), "extra.pk3"), HasSubstr("map extra already exists"));
}

TEST_F(Download, TheWebServerMayNameTheFileButNotItsFolder) {
    const auto fetchNamed = [&](const std::string& name) {
        const OneShotWebServer web(kPak, "200 OK\r\nContent-Disposition: attachment; filename=" + name);
        // The name in the header takes precedence over the one asked for.
        return FetchInBackground(web.Url() + "/get?map=%1", "extra");
    };
    for (const char* name : {"\"../extra.pk3\"", "extra.dll", ".pk3", "\""}) {
        EXPECT_THAT(fetchNamed(name), HasSubstr("bad file name")) << name;
        ExpectNothingLeft();
    }
    // Single quotes are removed and the parameter behind the semicolon is ignored.
    EXPECT_THAT(fetchNamed("'z.pk3'; size=1"), HasSubstr("baseb3/z.pk3 downloaded"));
}

TEST_F(Download, AMissingMapIsFetchedBeforeTheLevelLoads) {
    const OneShotWebServer web(kPak);
    client.Run("set cl_mapAutoDownload 1; set cl_dlURL \"" + web.Url() + "\"");
    client.Deliver(ServerMessage().GameState({{0, "\\mapname\\extra"}}));
    // The client waits here and does not load yet, although the server referenced no pak.
    EXPECT_EQ(clStatic.state, CONN_CONNECTED);

    while (Com_DL_InProgress()) Com_DL_Perform();
    EXPECT_TRUE(HasMap());
    EXPECT_THAT(client.TakeCommands(), ElementsAre("donedl"));
}

TEST(DownloadChecks, ASignatureNeedsAWholeHeader) {
    // Pads the start with zeros to the wanted size, which must not be below the length of the
    // start, or the unsigned difference wraps round.
    const auto isPak = [](std::string start, size_t size) {
        return CL_IsPakSignature(AsBytes(start.append(size - start.size(), '\0')));
    };
    // A PACK header is 12 bytes long, and the closing record of a zip, which is all that an empty
    // one has, is 22.
    EXPECT_FALSE(isPak("PACK", 11));
    EXPECT_TRUE(isPak("PACK", 12));
    EXPECT_FALSE(isPak("PK\3\4", 21));
    EXPECT_TRUE(isPak("PK\5\6", 22));
}

TEST(DownloadChecks, ByteCountsAreShort) {
    EXPECT_STREQ(CL_FormatByteCount(1023), "1023B");
    // Kilobytes drop the fraction, 1.5 becoming 1, while megabytes keep one decimal.
    EXPECT_STREQ(CL_FormatByteCount(1536), "1KB");
    EXPECT_STREQ(CL_FormatByteCount(1572864), "1.5MB");
}

TEST(DownloadChecks, AWorkshopListKeepsEachGoodItemOnce) {
    // The second 7 is the duplicate. Malformed are 0, -1, 12x and the last number, which is 2 to
    // the power of 64 and one too large for 64 bits.
    std::string text = " 7\t7 0 -1 12x 18446744073709551616\n";
    for (int item = 100; item < 400; ++item) text += std::to_string(item) + " ";
    const WorkshopItemList list = CL_ParseWorkshopItemList(text);
    EXPECT_EQ(list.items[0], 7u);
    // With the 7 in place, 255 of the 300 numbers fit into 256 places and 45 are left over.
    EXPECT_EQ(std::tuple(list.items.size(), list.malformed, list.duplicates, list.overflow),
              std::tuple(256u, 4u, 1u, 45u));
}

}  // namespace
