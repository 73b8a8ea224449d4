/*
 * Checks which side Com_PacketReceiver gives a packet, judged by the packet's first bytes and by
 * which receivers exist. Every row of the table runs against four setups. Its content decides only
 * where a server and a client both exist; the other three setups expect one fixed side for all
 * rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/common/frame/packet_routing.h"

namespace {

using namespace std::string_literals;

const std::string kMarker = "\xFF\xFF\xFF\xFF"s;

constexpr PacketReceivers kListenServer = {.serverRunning = true, .clientExists = true};
constexpr PacketReceivers kClientAlone = {.serverRunning = false, .clientExists = true};
constexpr PacketReceivers kDedicatedServer = {.serverRunning = true, .clientExists = false};
constexpr PacketReceivers kDedicatedIdle = {.serverRunning = false, .clientExists = false};

struct RoutingCase {
    std::string_view what;
    std::string packet;
    // The side expected under kListenServer, the one setup whose answer differs from row to row.
    NetSide withListenServer;
};

TEST(PacketRouting, AListenServerKeepsAllButTheAnswersToTheClientsBrowser) {
    // The s suffix keeps the zero bytes inside a literal. Without it, the text that starts with
    // \x01\x00 would be cut to a single byte when it is turned into a std::string.
    const RoutingCase cases[] = {
        {"an info request", kMarker + "getinfo xxx", kServerSide},
        {"a status request", kMarker + "getstatus", kServerSide},
        {"a challenge request", kMarker + "getchallenge 1234 Brask3Arena", kServerSide},
        {"a connect request", kMarker + "connect \"\\name\\x\"", kServerSide},
        {"a remote command", kMarker + "rcon secret status", kServerSide},
        {"a text that only begins like an answer", kMarker + "infoResponses\n", kServerSide},
        {"a word that no side knows", kMarker + "motd", kServerSide},
        {"a packet of a channel", "\x01\x00\x00\x00infoResponse\n"s, kServerSide},
        {"a packet shorter than the marker", "\xFF\xFF"s, kServerSide},
        {"an empty connectionless packet", kMarker, kServerSide},
        {"an info answer", kMarker + "infoResponse\n\\hostname\\x\\protocol\\91", kClientSide},
        {"an info answer in other case", kMarker + "INFORESPONSE\n\\hostname\\x", kClientSide},
        {"an info answer after blanks", kMarker + " \tinfoResponse\n", kClientSide},
        {"a status answer", kMarker + "statusResponse\n\\sv_hostname\\x\n0 0 \"bot\"\n", kClientSide},
        {"a master's list", kMarker + "getserversResponse\\\x7F\x00\x00\x01\x6D\x38\\EOT"s, kClientSide},
        {"a master's extended list", kMarker + "getserversExtResponse/" + std::string(18, '\x01'), kClientSide},
    };
    for (const RoutingCase& routing : cases) {
        SCOPED_TRACE(routing.what);
        const ByteSpan packet = AsBytes(routing.packet);
        // The client gets a packet only for a known answer word behind the marker. The word is
        // compared without regard to case, may follow blanks and must match as a whole:
        // infoResponses stays with the server, and so does infoResponse behind a channel packet's
        // first four bytes.
        EXPECT_EQ(Com_PacketReceiver(packet, kListenServer), routing.withListenServer);
        // Without a server the client takes everything, as the dedicated server's absent client does.
        EXPECT_EQ(Com_PacketReceiver(packet, kClientAlone), kClientSide);
        EXPECT_EQ(Com_PacketReceiver(packet, kDedicatedIdle), kClientSide);
        // The dedicated program has no browser to hand an answer to.
        EXPECT_EQ(Com_PacketReceiver(packet, kDedicatedServer), kServerSide);
    }
}

}  // namespace
