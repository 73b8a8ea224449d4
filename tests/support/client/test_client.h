#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "abi/game/entity_state.h"
#include "abi/game/player_state.h"
#include "engine/common/net/channel.h"
#include "engine/common/net/message.h"
#include "tests/support/core/test_core.h"

/// A message as a server writes it. The acknowledge that begins it is added on delivery.
class ServerMessage {
public:
    ServerMessage() { MSG_Init(msg, buffer_); }
    ServerMessage(const ServerMessage&) = delete;

    ServerMessage& GameState(const std::map<int, std::string>& configstrings,
                             const std::vector<entityState>& baselines = {}, int clientNum = 0);
    ServerMessage& Command(int32_t sequence, std::string_view text);
    /// The records are written as differences from zeros, so their numbers are added to those of the base.
    ServerMessage& Snapshot(int32_t time, int baseDistance, const std::vector<entityState>& changed,
                            const std::vector<int>& removed = {}, const playerState& player = {});
    ServerMessage& DownloadBlock(int block, std::string_view bytes, int fileSize);

    msg_t msg;

private:
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(kMaxMessageBytes);
};

/// The real client, as far as its packets, files and records go, with the test as the server at the other end of the
/// loopback. Loading a level only makes it primed.
class TestClient : public TestCore {
public:
    TestClient();
    ~TestClient();

    /// Skips the handshake.
    void Connect(WireFlavour flavour = kFlavourRetail);
    /// Connects, loads a level and takes its first snapshot.
    void EnterGame(const std::vector<entityState>& entities = {});

    void Deliver(ServerMessage& message);
    /// As though the network had lost that many messages.
    void LoseMessages(int count) { server_->outgoingSequence += count; }
    void DeliverConnectionless(const net_address_t& from, std::string_view text);

    /// The commands that the client has queued since the last call. Later messages acknowledge them.
    std::vector<std::string> TakeCommands();
    /// The next datagram that the client sent through the loopback; empty when there is none.
    std::string TakePacket();
    /// The names in a folder of the base game, on disk.
    std::vector<std::string> FilesIn(std::string_view folder) const;

private:
    std::unique_ptr<net_channel_t> server_ = std::make_unique<net_channel_t>();
    int32_t acknowledged_ = 0;
};

/// For fuzzers: a disconnected client. Starting one is slow, so it is replaced only now and then, when the cvars and
/// files that inputs leave behind have had time to pile up.
TestClient& ReusedTestClient();

net_address_t Address(std::string_view text);
/// An entity that differs from the others by its frame.
entityState Entity(int number, int frame);
