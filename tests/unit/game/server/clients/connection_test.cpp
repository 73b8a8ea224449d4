/*
 * Follows a client from admission through its userinfo, the extension handshake and play to its
 * departure. Tests set the userinfo text in the fake engine before calling the server function
 * that reads it, then check the refusals, configstrings, console text and match documents that
 * come out. The fixture starts the extension state anew for each test, as this state is kept by
 * the server code and not by the engine object. The last test covers the Duel queue, whose places
 * are published in the same player configstrings.
 */
#include "game/server/clients/connection.h"

#include <gmock/gmock.h>

#include <string>

#include "abi/game/configstrings.h"
#include "game/server/clients/duel_queue.h"
#include "game/server/clients/extension_handshake.h"
#include "game/server/clients/team_change.h"
#include "game/server/clients/think.h"
#include "game/server/commands/ip_filters.h"
#include "game/server/entities/entity_pool.h"
#include "game/server/match/ranks.h"
#include "game/server/module/extensions.h"
#include "game/server/stats/match_report.h"
#include "tests/unit/game/server/support/fake_engine.h"

namespace {

using testing::HasSubstr;
using testing::Not;

class Connection : public testing::Test {
protected:
    Connection() {
        // Forgetting has to come before the probe, which would otherwise meet what an earlier test
        // left behind.
        G_ForgetExtensions();
        G_ExtensionProbe();
    }

    // Indexing a map adds an empty entry for an absent key. A test that wants to know whether a
    // configstring was published at all asks contains() instead, before calling this.
    const std::string& PlayerConfigstring(int clientNum) { return engine.configstrings[kConfigPlayers + clientNum]; }

    // Keeps the order of recording, so comparing the whole list also catches a document too many.
    std::vector<std::string> DocumentTypes() const {
        std::vector<std::string> types;
        for (const FakeEngine::Document& document : engine.documents) types.push_back(document.type);
        return types;
    }

    FakeEngine engine;
};

TEST_F(Connection, AdmissionAsksForThePasswordOnlyFromRemoteHumans) {
    G_LoadIPFilters();
    // Three parts are enough for a filter: it covers the four-part addresses below that begin with
    // them.
    G_AddIPFilter("6.6.6");
    engine.Set("g_password", "secret");
    // The password is compared with its letter case and is not asked of a local client. The ban
    // applies even with the right password, and to bots too, while a quote in the userinfo is
    // refused even from a local client.
    const struct {
        const char* userinfo;
        bool asBot;
        const char* refusal;
    } cases[] = {
        {"\\name\\a\\ip\\1.2.3.4:27960\\password\\secret", false, nullptr},
        {"\\name\\a\\ip\\1.2.3.4:27960\\password\\Secret", false, "Invalid password"},
        {"\\name\\a\\ip\\1.2.3.4:27960", false, "Invalid password"},
        {"\\name\\a\\ip\\localhost", false, nullptr},
        {"\\name\\a\\ip\\6.6.6.1:27960\\password\\secret", false, "You are banned from this server."},
        {"\\name\\a\\ip\\6.6.6.1", true, "You are banned from this server."},
        {"\\name\\a\\ip\\localhost\\password\\x\"y", false, "bad userinfo"},
    };
    for (const auto& test : cases) {
        engine.userinfos[0] = test.userinfo;
        const char* refusal = ClientConnect(0, true, test.asBot);
        EXPECT_STREQ(refusal, test.refusal) << test.userinfo;
        // Only an accepted client holds the slot, which must be free again for the next case.
        if (!refusal) ClientDisconnect(0);
    }

    // The word NONE switches the password off, so a remote client without one gets in.
    engine.Set("g_password", "NONE");
    engine.userinfos[0] = "\\name\\a\\ip\\1.2.3.4";
    EXPECT_STREQ(ClientConnect(0, true, false), nullptr);
    // Slots run from 0 to maxClients - 1, so this is the first number out of range.
    EXPECT_STREQ(ClientConnect(level.maxClients, true, false), "Bad connection slot.");
}

TEST_F(Connection, ArrivalAndDepartureAreAnnouncedAndReported) {
    engine.userinfos[0] = "\\name\\^1Al^7ice\\ip\\localhost\\color1\\4\\model\\sarge";
    // Set before the connection, because the account number goes into both the configstring and
    // the report.
    engine.accounts[0] = 76561198000000001;
    ASSERT_STREQ(ClientConnect(0, true, false), nullptr);
    EXPECT_TRUE(engine.Sent("priv 3"));
    EXPECT_TRUE(engine.Sent("print \"^1Al^7ice^7 connected\n\""));
    // Keys that the userinfo leaves out, such as hmodel and c2, are published with empty values.
    // The name has no colour reset added here, unlike in the printed message.
    EXPECT_EQ(PlayerConfigstring(0),
              "n\\^1Al^7ice\\t\\3\\model\\sarge\\hmodel\\\\c1\\4\\c2\\\\hc\\100\\w\\0\\l\\0\\tt\\0"
              "\\tl\\0\\rp\\0\\p\\3\\so\\0\\pq\\0\\st\\76561198000000001\\c\\");
    ASSERT_EQ(DocumentTypes(), std::vector<std::string>{"PLAYER_CONNECT"});
    EXPECT_THAT(engine.documents[0].json, HasSubstr(R"("NAME":"^1Al^7ice","STEAM_ID":"76561198000000001")"));

    ClientDisconnect(0);
    EXPECT_EQ(PlayerConfigstring(0), "");
    EXPECT_EQ(gameClients[0].connectionState, kClientFree);
    EXPECT_EQ(DocumentTypes(), (std::vector<std::string>{"PLAYER_CONNECT", "PLAYER_DISCONNECT"}));
}

TEST_F(Connection, NobodyIsToldOfArrivalsInTheFirstFiveSecondsOfALevel) {
    engine.userinfos[0] = "\\name\\Alice\\ip\\localhost\\color1\\4";
    // At exactly 5000 ms the arrival is still kept quiet, but the "priv" command is sent all the
    // same.
    level.levelTime = 5000;
    ASSERT_STREQ(ClientConnect(0, true, false), nullptr);
    EXPECT_TRUE(engine.Sent("priv 3"));
    EXPECT_FALSE(engine.Sent("connected"));
}

TEST_F(Connection, ADeformedUserinfoIsShownWithoutItsPasswordAndLeavesNoPlayerBehind) {
    GameClient& client = engine.AddPlayer(kTeamFree);
    // The name is absent, which is what makes this userinfo deformed.
    engine.userinfos[0] = "\\ip\\1.2.3.4:27960\\password\\hunter2";
    EXPECT_FALSE(ClientUserinfoChanged(0));
    // The password pair is cut from the printed text, and the rest is shown as it came.
    EXPECT_TRUE(engine.Printed("Dropping client 0 for a deformed userinfo: \\ip\\1.2.3.4:27960\n"));
    EXPECT_THAT(engine.console, Not(HasSubstr("hunter2")));
    ASSERT_EQ(engine.disconnects.size(), 1u);
    EXPECT_EQ(engine.disconnects[0].text, "Detected bad userinfo.");
    EXPECT_FALSE(engine.configstrings.contains(kConfigPlayers));

    // With kicking off, the client stays and gets a default name. The password must be left out of
    // this message as well.
    engine.Set("g_kickBadUserinfo", "0");
    EXPECT_TRUE(ClientUserinfoChanged(0));
    EXPECT_TRUE(engine.Printed("Found client 0 with deformed userinfo, but cowardly refusing to kick: "
                               "\\ip\\1.2.3.4:27960\n"));
    EXPECT_THAT(engine.console, Not(HasSubstr("hunter2")));
    EXPECT_THAT(PlayerConfigstring(0), testing::StartsWith("n\\UnnamedPlayer\\t\\0\\"));
    EXPECT_EQ(client.connectionState, kClientConnected);

    // A semicolon is refused although g_kickBadUserinfo is still 0, so that setting covers only
    // the deformed kind.
    engine.userinfos[0] = "\\name\\a;b";
    EXPECT_FALSE(ClientUserinfoChanged(0));
    EXPECT_EQ(engine.disconnects.back().text, "bad userinfo");
}

TEST_F(Connection, NamesTakenByOthersGetANumber) {
    // All three are the same name once colours and letter case are ignored. The first keeps it and
    // the later ones are numbered. A name that ends in another colour gets ^7 appended, as with
    // "^2Bob"; plain "bob" does not need it.
    for (const char* name : {"^2Bob", "bob", "B^3OB"}) {
        const GameClient& client = engine.AddPlayer(kTeamFree);
        engine.userinfos[client.Number()] = std::string("\\color1\\1\\name\\") + name;
        ClientUserinfoChanged(client.Number());
    }
    EXPECT_STREQ(gameClients[0].playerName, "^2Bob^7");
    EXPECT_STREQ(gameClients[1].playerName, "(2) bob");
    EXPECT_STREQ(gameClients[2].playerName, "(3) B^3OB^7");

    engine.userinfos[1] = "\\color1\\1\\name\\Carl";
    ClientUserinfoChanged(1);
    EXPECT_TRUE(engine.Sent("print \"(2) bob^7 renamed to Carl\n\""));
}

TEST_F(Connection, TheHandshakeIsConfirmedOnlyByTheAnnouncedMask) {
    GameClient& client = engine.AddPlayer(kTeamFree);
    GameEntity& player = client.Entity();
    // The result tells whether the command was recognised, not whether the handshake succeeded. A
    // useless answer still returns true.
    const auto answer = [&](std::vector<std::string> words) {
        engine.arguments = words;
        return G_HandleExtensionAck(player, words[0]);
    };
    // Nothing has been announced to this client yet, so the command is not treated as an answer.
    EXPECT_FALSE(answer({"zarn_ack", "1", "1"}));

    // Of the 5 announced by the client, binary 101, only the lowest bit remains in the mask.
    G_ExtensionUserinfoChanged(client, "\\zarn_cg\\5");
    EXPECT_EQ(client.extensionMask, 1);
    EXPECT_TRUE(engine.Sent("zarn_hello 1 1 0.1.0"));
    // Ignored are an answer without a mask, a hex prefix without digits, a wrong first number and
    // a mask beyond 32 bits. The last would pass if it were cut short, since the low 32 bits of
    // 0x100000001 are 1.
    for (const std::vector<std::string>& ignored : {std::vector<std::string>{"zarn_ack", "1"},
                                                    {"zarn_ack", "1", "0x"},
                                                    {"zarn_ack", "2", "1"},
                                                    {"zarn_ack", "1", "0x100000001"}}) {
        EXPECT_TRUE(answer(ignored)) << ignored.size();
        EXPECT_FALSE(client.extensionConfirmed);
    }
    // Letter case, leading zeros and hex notation make no difference: "01" and "0X00000001" both
    // read as 1.
    EXPECT_TRUE(answer({"ZARN_ACK", "01", "0X00000001"}));
    EXPECT_TRUE(client.extensionConfirmed);
    EXPECT_TRUE(engine.Printed("Zarn extensions confirmed for client 0 (mask 1)\n"));
    engine.console.clear();
    // A repeated answer is accepted without a second console message.
    EXPECT_TRUE(answer({"zarn_ack", "1", "1"}));
    EXPECT_EQ(engine.console, "");

    engine.commands.clear();
    // Announcing 1 in place of 5 leads to the same mask, so the confirmation stands and no new
    // greeting is sent.
    G_ExtensionUserinfoChanged(client, "\\zarn_cg\\1");
    EXPECT_TRUE(client.extensionConfirmed);
    EXPECT_TRUE(engine.commands.empty());
    // Each of these means no extensions. Since 12345 is odd, taking its lowest bit would give 1;
    // the value is rejected instead.
    for (const char* none : {"0", "", "abc", "12345"}) {
        // Set back to 1 each time, so that a 0 afterwards is the work of the call.
        client.extensionMask = 1;
        G_ExtensionUserinfoChanged(client, std::string("\\zarn_cg\\") + none);
        EXPECT_EQ(client.extensionMask, 0) << none;
    }
}

/// Time in play is booked from the moment the statistics start, not from the start of the level.
TEST_F(Connection, WeaponTimeStartsWhenThePlayerDoes) {
    G_Spawn().classname = "info_player_deathmatch";
    level.warmupStamp = kWarmupOver;
    // Moves the clock a minute on before the player arrives. Time booked from the start of the
    // level would come to 63 seconds instead of 3.
    level.levelTime += 60000;
    engine.userinfos[0] = "\\name\\Alice\\color1\\1\\ip\\localhost";
    ASSERT_STREQ(ClientConnect(0, true, false), nullptr);
    ClientBegin(0);
    GameEntity& player = gameClients[0].Entity();
    G_SetTeamCommand(player, "free");
    ASSERT_EQ(gameClients[0].ps.weapon, kWeaponMachineGun);

    level.levelTime += 3000;
    engine.usercmds[0].serverTime = level.levelTime;
    G_ClientThink(0);
    EXPECT_EQ(gameClients[0].weaponTime[kWeaponMachineGun], 3000);

    // Drops the documents sent on joining, so that the statistics are the only one left to count.
    engine.documents.clear();
    G_CalculateRanks();
    G_StatsPlayerStats(gameClients[0], false, false);
    // The reports give seconds, so the 3000 ms booked above appear as 3.
    ASSERT_EQ(engine.documents.size(), 1u);
    EXPECT_THAT(engine.documents[0].json,
                HasSubstr(R"("MACHINEGUN":{"D":0,"DG":0,"DR":0,"H":0,"K":0,"P":0,"S":0,"T":3})"));
    EXPECT_THAT(engine.documents[0].json, HasSubstr(R"("PLAY_TIME":3,)"));
}

/// Spectators queue for a Duel in the order they began to watch, and see their places in their configstrings.
TEST_F(Connection, TheDuelQueueGoesByJoinTimeAndShowsThePlaces) {
    engine.Set("g_gametype", "1");
    GameClient& late = engine.AddPlayer(kTeamSpectator);
    GameClient& early = engine.AddPlayer(kTeamSpectator);
    GameClient& watcher = engine.AddPlayer(kTeamSpectator);
    // The times run against the slot numbers, so ordering by slot would fail. The watcher came
    // first of all but is spectatorOnly and gets no place.
    late.queueJoinTime = 300;
    early.queueJoinTime = 100;
    watcher.queueJoinTime = 50;
    watcher.spectatorOnly = true;

    // A change to one client's userinfo renumbers the whole queue, including early, whose own
    // userinfo was not touched.
    ClientUserinfoChanged(late.Number());
    EXPECT_EQ(early.queuePosition, 1);
    EXPECT_EQ(late.queuePosition, 2);
    EXPECT_EQ(watcher.queuePosition, 0);
    EXPECT_EQ(G_NextDuelChallenger(), &early);

    G_RefreshDuelQueue();
    EXPECT_THAT(PlayerConfigstring(early.Number()), HasSubstr("\\tt\\1\\tl\\0\\rp\\0\\p\\0\\so\\0\\pq\\1\\"));
    EXPECT_THAT(PlayerConfigstring(late.Number()), HasSubstr("\\pq\\2\\"));
    EXPECT_FALSE(engine.configstrings.contains(kConfigPlayers + watcher.Number()));
    // Publishing a place clears its mark, which is why the second refresh below finds nothing to
    // do.
    EXPECT_FALSE(early.queueChanged || late.queueChanged);

    // Nothing moved, so nothing is published again.
    engine.configstrings.clear();
    G_RefreshDuelQueue();
    EXPECT_TRUE(engine.configstrings.empty());
}

}  // namespace
