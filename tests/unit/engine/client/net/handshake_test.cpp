/*
 * Plays the server's part against a test client and checks how a connection is made and what the
 * client then sends. A connect command and CL_CheckForResend start the handshake; a challenge
 * answer moves the state from connecting to challenging, and a connect answer moves it to
 * connected and fixes the wire flavour. The later tests cover remote console text, the reliable
 * command queue and the rate and content of command packets. State sits in the globals clStatic,
 * clConnection and clActive, so each test makes its TestClient before touching them.
 */
#include "engine/client/net/handshake.h"

#include <gmock/gmock.h>

#include "engine/client/client.h"
#include "engine/client/net/command_packet.h"
#include "engine/client/net/reliable_commands.h"
#include "engine/client/state/active.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/net/address.h"
#include "tests/support/client/test_client.h"

using testing::HasSubstr;
using testing::Optional;

namespace {

const net_address_t kServer = Address("192.0.2.1:27961");

// A protocol selected in the connect answer decides, whatever was offered: 71 offered with 68
// selected ends as legacy. Without a selection, a client set to 71 becomes extended only if the
// server offered 71 as well; with no offer, or with 80, it stays legacy.
TEST(Handshake, SettlesTheFlavourFromBothAnswers) {
    const struct {
        const char* ours;
        const char* offered;
        const char* selected;
        WireFlavour flavour;
    } kCases[] = {
        {"91", "", "", kFlavourRetail},     {"91", "71", "71", kFlavourExtended}, {"71", "", "", kFlavourLegacy},
        {"71", "71", "", kFlavourExtended}, {"71", "71", "68", kFlavourLegacy},   {"71", "71", "91", kFlavourRetail},
        {"71", "80", "", kFlavourLegacy},   {"68", "91", "91", kFlavourRetail},
    };
    for (const auto& [ours, offered, selected, flavour] : kCases) {
        SCOPED_TRACE(std::string(ours) + " " + offered + " " + selected);
        TestClient client;
        Cvar_Store("protocol", ours);
        client.Run("connect \"b3a://192.0.2.1:27961/\"");
        CL_CheckForResend();

        // The answer carries the server's challenge 55, then the client's own number sent back,
        // then the offered protocol.
        client.DeliverConnectionless(kServer,
                                     "challengeResponse 55 " + std::to_string(clConnection.challenge) + " " + offered);
        ASSERT_EQ(clStatic.state, CONN_CHALLENGING);
        client.DeliverConnectionless(kServer, std::string("connectResponse 55 ") + selected);
        ASSERT_EQ(clStatic.state, CONN_CONNECTED);
        EXPECT_EQ(clConnection.channel.flavour, flavour);
    }
}

TEST(Handshake, RefusesForgedAnswersAndStaysAsItWas) {
    TestClient client;
    client.Run("connect 192.0.2.1:27961");
    CL_CheckForResend();

    client.DeliverConnectionless(Address("192.0.2.9"), "challengeResponse 55");
    client.DeliverConnectionless(Address("192.0.2.9"), "print\nforged");
    EXPECT_EQ(clStatic.state, CONN_CONNECTING);
    EXPECT_STREQ(clConnection.serverMessage, "");

    // Only this first answer moves the client on. The four after it must not, although two come
    // from the server's own address; another port on the same host counts as a stranger.
    client.DeliverConnectionless(kServer, "challengeResponse 55");
    client.DeliverConnectionless(kServer, "challengeResponse 66");
    client.DeliverConnectionless(Address("192.0.2.9"), "connectResponse 55");
    client.DeliverConnectionless(Address("192.0.2.1:1"), "connectResponse 66");
    client.DeliverConnectionless(kServer, "connectResponse 55 71");
    EXPECT_EQ(clStatic.state, CONN_CHALLENGING);
    EXPECT_TRUE(NET_SameAddress(clConnection.serverAddress, kServer));
}

TEST(Handshake, AsksAgainEveryThreeSeconds) {
    TestClient client;
    client.Run("connect localhost");
    // The first check sends at once, 2999 ms later nothing is sent, and one more millisecond
    // completes the three seconds.
    for (const int step : {0, 2999, 1}) {
        clStatic.realTime += step;
        CL_CheckForResend();
        // The literal is split because a hex escape takes in every hex digit that follows, and the
        // "c" of "connect" is one.
        EXPECT_EQ(client.TakePacket().starts_with("\xFF\xFF\xFF\xFF"
                                                  "connect "),
                  step != 2999);
    }
}

TEST(Handshake, EachServerSeesItsOwnLastingGuid) {
    TestClient client;
    const auto guidAt = [&](const char* server) {
        client.Run(std::string("connect ") + server);
        return std::string(Cvar_TextOf("cl_guid"));
    };
    const std::string first = guidAt("192.0.2.1");
    EXPECT_EQ(first.size(), 32u);
    EXPECT_NE(guidAt("192.0.2.2"), first);
    EXPECT_EQ(guidAt("192.0.2.1"), first);
}

TEST(Rcon, KeepsQuotesAndQuotesAPasswordWithABlank) {
    TestClient client;
    client.Run("set rconPassword \"open sesame\"; set rconAddress localhost; rcon say \"a  b\"");
    // Skips the four marker bytes in front of the text. The two blanks inside "a  b" must survive,
    // and the password needs quotes to stay one argument.
    EXPECT_EQ(client.TakePacket().substr(4), "rcon \"open sesame\" say \"a  b\"");
}

TEST(CommandPacket, AFullQueueOverflowsButStillTakesTheFarewell) {
    TestClient client;
    client.Connect();
    for (int i = 0; i < kReliableCommandSlots; ++i) CL_AddReliableCommand(std::to_string(i).c_str());
    EXPECT_EQ(RaisedError([] { CL_AddReliableCommand("more"); }), "Client command overflow");

    EXPECT_EQ(RaisedError(CL_SendDisconnect), std::nullopt);
    const std::vector<std::string> commands = client.TakeCommands();
    // The oldest command is still first, so the farewell did not push it out of the full queue.
    EXPECT_EQ(commands.front(), "0");
    EXPECT_EQ(commands.back(), "disconnect");
}

TEST(CommandPacket, KeepsToThePacketRateOfARemoteServer) {
    TestClient client;
    client.EnterGame();
    clConnection.channel.remoteAddress = kServer;
    Cvar_Store("cl_maxpackets", "20");
    // Sends one packet before counting, so that the loop starts from a fresh send time.
    CL_WritePacket(0);

    const int32_t before = clConnection.channel.outgoingSequence;
    for (int frame = 0; frame < 100; ++frame) {
        clStatic.realTime += 10;
        CL_SendPacketIfDue();
    }
    // 100 frames of 10 ms make one second; at 20 packets a second one leaves every 50 ms, on every
    // fifth frame.
    EXPECT_EQ(clConnection.channel.outgoingSequence - before, 20);

    // Forty waiting commands are more than one packet takes; this prints a warning and raises no
    // error.
    clActive.input.commandNumber += 40;
    CL_WritePacket(0);
    EXPECT_THAT(client.TakeOutput(), HasSubstr("MAX_PACKET_USERCMDS"));
}

TEST(CommandPacket, RepeatsTheCommandsOfTheLastPacketDupPacketsAndRefusesAnOverfullWindow) {
    TestClient client;
    client.EnterGame();
    clConnection.channel.remoteAddress = kServer;
    Cvar_Store("cl_showSend", "1");
    const auto send = [&] {
        ++clActive.input.commandNumber;
        client.TakeOutput();
        CL_WritePacket(0);
        const std::string output = client.TakeOutput();
        return output.substr(0, output.find(')') + 1);
    };
    Cvar_Store("cl_packetdup", "0");
    // The result is ignored, as this packet may also carry commands that gathered before it.
    send();
    EXPECT_EQ(send(), "(1)");
    Cvar_Store("cl_packetdup", "2");
    // One new command, plus those of the two packets before, each of which brought one: 1 + 2 = 3.
    EXPECT_EQ(send(), "(3)");
    EXPECT_EQ(send(), "(3)");

    ReliableCommandRing& reliable = clConnection.reliable;
    // A window of exactly kReliableCommandSlots unacknowledged commands is still allowed; one more
    // is an error.
    reliable.sequence = reliable.acknowledge + kReliableCommandSlots;
    EXPECT_EQ(RaisedError([] { CL_WritePacket(0); }), std::nullopt);
    reliable.sequence = reliable.acknowledge + kReliableCommandSlots + 1;
    EXPECT_THAT(RaisedError([] { CL_WritePacket(0); }), Optional(HasSubstr("invalid reliable acknowledgement window")));
    // Closes the window again, so that nothing written while the test client is torn down raises
    // the same error.
    reliable.sequence = reliable.acknowledge;
}

}  // namespace
