/*
 * Plays the server for the real client code, over the loopback and within one process.
 * ServerMessage writes the body of a message, and Deliver wraps it, sends it through the server's
 * channel and lets the client handle each packet at once. The commands that the client queues are
 * read straight from its connection, and reading them moves the acknowledge that the next delivery
 * carries. The client's state is global, so there can be only one TestClient at a time.
 */
#include "tests/support/client/test_client.h"

#include <algorithm>
#include <filesystem>

#include "engine/client/browser/discovery.h"
#include "engine/client/browser/pings.h"
#include "engine/client/browser/server_lists.h"
#include "engine/client/browser/server_status.h"
#include "engine/client/client.h"
#include "engine/client/demo/demo.h"
#include "engine/client/download/background_download.h"
#include "engine/client/modules/cgame_time.h"
#include "engine/client/net/client_channel.h"
#include "engine/client/net/command_packet.h"
#include "engine/client/net/connect.h"
#include "engine/client/net/rcon.h"
#include "engine/client/state/client_static.h"
#include "engine/client/state/connection.h"
#include "engine/client/state/cvars.h"
#include "engine/common/cmd/commands.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/net/address.h"
#include "engine/common/net/delta.h"
#include "engine/common/net/net.h"

namespace {

// Both ends of the channel get the same challenge and qport, and Deliver scrambles with the same
// challenge.
constexpr int32_t kChallenge = 0x1234567;
constexpr int kQport = 7;

constexpr CommandSpec kCommands[] = {
    {"connect", CL_Connect_f},
    {"rcon", CL_Rcon_f},
    {"record", CL_Record_f},
    {"stoprecord", CL_StopRecord_f},
    {"demo", CL_PlayDemo_f},
    {"dlmap", CL_Download_f},
    {"ping", CL_Ping_f},
    {"serverstatus", CL_ServerStatus_f},
    {"localservers", CL_LocalServers_f},
    {"globalservers", CL_GlobalServers_f},
};

// A datagram with its own storage. The message is set up on the buffer beside it, and Take sets it
// up afresh so that one Packet can receive many datagrams in turn.
struct Packet {
    Packet() { MSG_Init(msg, buffer); }
    bool Take(NetSide receiver) {
        MSG_Init(msg, buffer);
        return NET_TakeLoopbackPacket(receiver, from, msg);
    }

    uint8_t buffer[kReceiveBufferBytes];
    msg_t msg;
    net_address_t from;
};

}  // namespace

ServerMessage& ServerMessage::GameState(const std::map<int, std::string>& configstrings,
                                        const std::vector<entityState>& baselines, int clientNum) {
    MSG_WriteUInt8(msg, svc_gamestate);
    // The client's own command sequence is echoed, so that the level starts with no server command
    // outstanding.
    MSG_WriteInt32(msg, clConnection.serverCommands.sequence);
    for (const auto& [index, text] : configstrings) {
        MSG_WriteUInt8(msg, svc_configstring);
        MSG_WriteInt16(msg, index);
        MSG_WriteBigString(msg, text, kFlavourRetail);
    }
    for (const entityState& baseline : baselines) {
        MSG_WriteUInt8(msg, svc_baseline);
        MSG_WriteDeltaEntity(msg, nullptr, &baseline, true);
    }
    MSG_WriteUInt8(msg, svc_EOF);
    MSG_WriteInt32(msg, clientNum);
    MSG_WriteInt32(msg, 0);
    return *this;
}

ServerMessage& ServerMessage::Command(int32_t sequence, std::string_view text) {
    MSG_WriteUInt8(msg, svc_serverCommand);
    MSG_WriteInt32(msg, sequence);
    MSG_WriteString(msg, text, kFlavourRetail);
    return *this;
}

// Removals come before changes, and both keep the caller's order, as nothing is sorted here. The
// entity number kEntityNone ends the list.
ServerMessage& ServerMessage::Snapshot(int32_t time, int baseDistance, const std::vector<entityState>& changed,
                                       const std::vector<int>& removed, const playerState& player) {
    MSG_WriteUInt8(msg, svc_snapshot);
    MSG_WriteInt32(msg, time);
    MSG_WriteUInt8(msg, baseDistance);
    MSG_WriteUInt8(msg, 0);
    MSG_WriteUInt8(msg, 0);
    MSG_WritePlayerDelta(msg, nullptr, player);
    for (const int number : removed) {
        // A record going from something to nothing is written as a removal, for which only the
        // number matters.
        const entityState gone = Entity(number, 0);
        MSG_WriteDeltaEntity(msg, &gone, nullptr, true);
    }
    for (const entityState& entity : changed) MSG_WriteDeltaEntity(msg, nullptr, &entity, true);
    MSG_WriteBits(msg, kEntityNone, kEntityNumberBits);
    return *this;
}

ServerMessage& ServerMessage::DownloadBlock(int block, std::string_view bytes, int fileSize) {
    MSG_WriteUInt8(msg, svc_download);
    MSG_WriteInt16(msg, block);
    // Only block 0 carries the file's size, so `fileSize` is ignored for later blocks.
    if (block == 0) MSG_WriteInt32(msg, fileSize);
    MSG_WriteInt16(msg, static_cast<int>(bytes.size()));
    MSG_WriteBlock(msg, AsBytes(bytes));
    return *this;
}

TestClient::TestClient() {
    NET_Init();
    CL_RegisterPacketCvars();
    CL_RegisterClientCvars();
    Cmd_AddCommands(kCommands);
    Cvar_Store("cl_running", "1");
    // Assigning the whole struct also resets every field not named, which an earlier client may
    // have left set.
    clStatic = {.state = CONN_DISCONNECTED, .realTime = 10000};
}

TestClient::~TestClient() {
    CL_LeaveServer(false);
    Com_DL_Cleanup();
    CL_ClearServerLists();
    CL_ServerStatusRequest(nullptr, {});
    // Slots are cleared from 0 upwards until the count of used ones reaches zero, so gaps between
    // them do no harm.
    for (int slot = 0; CL_PingSlotCount() > 0; ++slot) CL_ClearPingSlot(slot);
    while (!TakePacket().empty()) continue;
    NET_Shutdown();
}

void TestClient::Connect(WireFlavour flavour) {
    const net_address_t loopback = Address("localhost");
    Netchan_Setup(kClientSide, clConnection.channel, loopback, kQport, kChallenge, flavour);
    Netchan_Setup(kServerSide, *server_, loopback, kQport, kChallenge, flavour);
    clConnection.serverAddress = loopback;
    clConnection.challenge = kChallenge;
    clStatic.state = CONN_CONNECTED;
    acknowledged_ = 0;
}

// Order matters: the game state must be handled before a snapshot can be, and the snapshot before
// the time is set. The second configstring has a two-byte UTF-8 letter and a percent sign, so that
// every test carries text beyond plain ASCII.
void TestClient::EnterGame(const std::vector<entityState>& entities) {
    Connect();
    Deliver(ServerMessage().GameState({{0, "\\mapname\\arena"}, {5, "caf\xC3\xA9 100%"}}, {Entity(9, 90)}));
    Deliver(ServerMessage().Snapshot(1000, 0, entities));
    CL_SetCGameTime();
}

void TestClient::Deliver(ServerMessage& message) {
    Packet whole;
    MSG_WriteInt32(whole.msg, acknowledged_);
    // The body is counted in bits, since it need not end on a whole byte.
    MSG_AppendBits(whole.msg, message.msg.data, message.msg.bitPosition);
    MSG_WriteUInt8(whole.msg, svc_EOF);
    if (FlavourHas(server_->flavour, kProtocolScrambled)) {
        // The key uses the sequence number that this message is about to get and the text of the
        // last acknowledged command. It must therefore be applied before the transmit, and only to
        // the bytes after the clear ones.
        Netchan_XorPayload(std::span(whole.buffer).first(whole.msg.size), kServerMessageClearBytes,
                           static_cast<uint8_t>(server_->outgoingSequence ^ kChallenge),
                           clConnection.reliable.Text(acknowledged_));
    }

    Netchan_Transmit(*server_, MSG_Bytes(whole.msg));
    for (Packet packet; packet.Take(kClientSide);) {
        CL_HandlePacket(packet.from, packet.msg);
        // A long message goes out one fragment at a time, each sent once the client has handled
        // the one before. The loop then picks it up, until nothing is waiting.
        if (server_->fragmentsPending) Netchan_TransmitNextFragment(*server_);
    }
}

// Hands the packet to the client directly instead of through the loopback, so that it can seem to
// come from any address.
void TestClient::DeliverConnectionless(const net_address_t& from, std::string_view text) {
    Packet packet;
    MSG_UseRawBits(packet.msg);
    MSG_WriteInt32(packet.msg, static_cast<int32_t>(kConnectionlessMarker));
    MSG_WriteBlock(packet.msg, AsBytes(text));
    CL_HandlePacket(from, packet.msg);
}

std::vector<std::string> TestClient::TakeCommands() {
    std::vector<std::string> commands;
    // With 3 acknowledged and a sequence of 5, this returns commands 4 and 5 and leaves 5
    // acknowledged.
    while (acknowledged_ < clConnection.reliable.sequence)
        commands.push_back(clConnection.reliable.Text(++acknowledged_));
    return commands;
}

std::string TestClient::TakePacket() {
    Packet packet;
    return packet.Take(kServerSide) ? std::string(AsText(MSG_Bytes(packet.msg))) : "";
}

std::vector<std::string> TestClient::FilesIn(std::string_view folder) const {
    std::vector<std::string> names;
    std::error_code missing;
    // With the error code, a folder that does not exist gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(PathOf(folder), missing))
        names.push_back(entry.path().filename());
    // The file system lists names in no particular order.
    std::ranges::sort(names);
    return names;
}

TestClient& ReusedTestClient() {
    constexpr int kUsesOfOneClient = 500;
    static std::optional<TestClient> client;
    static int uses;
    // Calls 1, 501, 1001 and so on start a new client. The old one is destroyed before its
    // successor is built, as they share globals, so a reference from an earlier call must not be
    // kept.
    if (uses++ % kUsesOfOneClient == 0) client.emplace();
    CL_LeaveServer(false);
    client->TakeOutput();
    return *client;
}

net_address_t Address(std::string_view text) {
    net_address_t address{};
    NET_ParseAddress(text, address);
    return address;
}

entityState Entity(int number, int frame) { return {.number = number, .frame = frame}; }
