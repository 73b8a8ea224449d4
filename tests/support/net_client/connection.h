#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "abi/game/configstrings.h"
#include "engine/common/net/channel.h"
#include "engine/common/net/delta.h"

/// A client that speaks the whole protocol and draws nothing. It sends into the loopback, from where its owner takes
/// the packets wherever they should go. A message that it cannot read throws std::runtime_error.
class TestConnection {
public:
    enum State { kChallenging, kConnecting, kConnected, kPrimed, kActive, kDropped };

    struct Snapshot {
        int32_t number = -1;
        int32_t serverTime = 0;
        int flags = 0;
        playerState player{};
        std::vector<entityState> entities;
    };

    TestConnection(int protocol, std::string userinfo, int qport);

    /// Asks to be let in, until it is; then sends its commands and, with a game state, one more move.
    void SendPacket(int nowMsec);
    void ReceivePacket(msg_t& packet, int nowMsec);
    /// A message that has passed the channel, or that comes from a demo.
    void ReadMessage(msg_t& msg, int32_t number);
    /// Sends a message whose header is right and whose rest is these bytes.
    void SendPayload(ByteSpan payload);

    void AddCommand(std::string text) { commands_.push_back(std::move(text)); }
    void RequestDownload(const std::string& name);
    const Snapshot& Newest() const { return snapshots_[Place(newestSnapshot_)]; }

    State state = kChallenging;
    usercmd input{};
    /// What follows "getchallenge " in the retail protocol: a Steam identifier and a ticket.
    std::string credentials;
    /// Sent in place of the challenge that the server gives.
    std::optional<int32_t> claimedChallenge;
    /// One line for each thing that happened, for the owner to take.
    std::vector<std::string> events;
    std::array<std::string, kMaxConfigstrings> configstrings;
    std::string download;
    int32_t serverId = 0;
    int32_t checksumFeed = 0;
    int deltaSnapshots = 0;
    int wholeSnapshots = 0;

private:
    static size_t Place(int32_t number) { return static_cast<size_t>(number) % kSnapshotSlots; }

    void SendHandshake();
    void WriteHeader(msg_t& msg) const;
    void WriteMoves(msg_t& msg, int nowMsec);
    void Transmit(msg_t& msg);

    void ReadConnectionless(msg_t& packet);
    void ReadGamestate(msg_t& msg);
    void ReadServerCommand(msg_t& msg);
    void RunServerCommand(const std::string& text);
    void ReadSnapshot(msg_t& msg);
    void ReadEntities(msg_t& msg, const std::vector<entityState>& old, std::vector<entityState>& entities) const;
    void ReadDownload(msg_t& msg);

    int protocol_;
    std::string userinfo_;
    int32_t challenge_ = 0;
    int lastHandshake_ = INT32_MIN / 2;
    net_channel_t channel_{};

    /// By number; the one before the first is empty.
    std::vector<std::string> commands_ = {""};
    int32_t commandsAcknowledged_ = 0;
    int32_t serverCommandNumber_ = 0;
    std::string serverCommand_;
    std::string bigConfigstring_;

    int32_t messageNumber_ = 0;
    int32_t newestSnapshot_ = 0;
    int clockOffset_ = 0;
    usercmd lastMove_{};
    std::vector<entityState> baselines_ = std::vector<entityState>(kMaxGameEntities);
    std::array<Snapshot, kSnapshotSlots> snapshots_;
    int nextBlock_ = -1;
};
