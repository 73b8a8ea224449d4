// A running server, with a client in the game, is sent the input in one of several roles. Nothing may end the map.

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/common/module/vm.h"
#include "engine/server/admin/countries.h"
#include "engine/server/admin/filter.h"
#include "engine/server/server.h"
#include "engine/server/state.h"
#include "tests/support/core/test_core.h"
#include "tests/support/maps/test_maps.h"
#include "tests/support/net_client/connection.h"

namespace {

// The first input byte modulo kRoleCount picks one. With five roles, byte 7 gives 2, which is
// kClientsCommand.
enum Role { kStrangersPacket, kClientsMessage, kClientsCommand, kConnectUserinfo, kDataFiles, kRoleCount };

constexpr int kFrameMsec = 300;
constexpr net_address_t kStranger = {kAddressIPv4, {192, 0, 2, 1}, 1};

/// It lives until the process ends, as a real server's state does.
void StartServer() {
    // Held by a pointer that is never deleted, so no destructor takes the core away while the
    // process exits.
    static TestCore* core = new TestCore;
    core->TakeOutput();
    // The first input pays for the map load. Later ones find the server running and meet whatever
    // state earlier inputs left in it.
    if (server.runState == kServerRunning) return;

    core->AddFile(
        "maps/cell.bsp",
        datagen::WriteBsp(
            BuildTestMap("include maps/parts.inc\nroom [-64 -64 0] [64 64 128] ashlar\nspawn [0 0 0] 0").file));
    core->AddFile("zarn_bagamex86.so", (std::ostringstream() << std::ifstream(ZARN_PUPPET_GAME).rdbuf()).str());
    VM_Init();
    SV_InitServerSubsystem();
    core->Run("set rconPassword \"not to be guessed\"; arena cell");
}

// One round trip: the client's packet goes out, the server takes all that waits for it and runs a
// frame of kFrameMsec, then the client takes the replies. Both directions share one buffer, so
// each packet must be handled before the next is taken.
void Exchange(TestConnection& client) {
    uint8_t buffer[kReceiveBufferBytes];
    msg_t packet;
    MSG_Init(packet, buffer);
    net_address_t from;
    client.SendPacket(server.realTime);
    while (NET_TakeLoopbackPacket(kServerSide, from, packet)) SV_PacketEvent(from, packet);
    SV_RunServerFrame(kFrameMsec, kFrameMsec);
    while (NET_TakeLoopbackPacket(kClientSide, from, packet)) client.ReceivePacket(packet, server.realTime);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An empty input has no byte to choose a role.
    if (size == 0 || size > kMaxMessageBytes / 2) return 0;
    StartServer();
    const int role = data[0] % kRoleCount;
    const ByteSpan input(data + 1, size - 1);
    // Going through c_str() cuts the text at its first zero byte, while input keeps all the bytes.
    const std::string text = std::string(AsText(input)).c_str();

    const auto client = std::make_unique<TestConnection>(kProtocolRetail, role == kConnectUserinfo ? text : "", 1);
    // Six rounds are enough for a client with good userinfo to become active. Userinfo taken from
    // the input may rightly be refused, so that role is exempt from the check.
    for (int round = 0; round < 6; ++round) Exchange(*client);
    if (role != kConnectUserinfo && client->state != TestConnection::kActive) std::abort();

    if (role == kStrangersPacket) {
        std::vector<uint8_t> buffer(input.begin(), input.end());
        // The buffer grows to the capacity that the message declares, but the message's size stays
        // that of the input.
        buffer.resize(kReceiveBufferBytes);
        msg_t packet = {buffer.data(), kReceiveBufferBytes, static_cast<int>(input.size())};
        SV_PacketEvent(kStranger, packet);
    } else if (role == kClientsMessage) {
        // What it says may be a command that the client knows nothing of, so the client reads no more.
        client->SendPayload(input);
        client->state = TestConnection::kDropped;
    } else if (role == kClientsCommand) {
        client->AddCommand(text);
    } else if (role == kDataFiles) {
        // The two filter calls take the text up to its first zero byte. The countries reader gets
        // the raw bytes, since its data need not be text.
        SV_ParseFilter(text.c_str(), "input");
        SV_FilterRefusal(kStranger, text);
        SV_ParseCountries(input);
    }
    // Delivers what the role has queued on the client and runs a server frame after it, so the
    // check below also covers delayed effects.
    Exchange(*client);
    if (server.runState != kServerRunning) std::abort();
    return 0;
}
