#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "abi/net/protocol.h"

struct msg_t;

/// The server commands of one client, numbered from 1. The client remembers only kReliableCommandSlots of them, so a
/// burst waits here and leaves a few at a time.
class ReliableQueue {
public:
    /// How many may wait for their acknowledgement.
    static constexpr int kCapacity = 1023;

    /// Cuts the text to what a command holds. False, and nothing is added, when the queue is full.
    bool Add(std::string_view text);

    int32_t Newest() const { return newest_; }
    int32_t Sent() const { return sent_; }
    int32_t Acknowledged() const { return acknowledged_; }
    bool Empty() const { return acknowledged_ == newest_; }
    /// The text of a command from Acknowledged() to Newest().
    const std::string& Text(int32_t number) const { return texts_[Slot(number)]; }

    /// Whether a client may claim to have this command: it has been sent, and is no older than the last claim.
    bool CanAcknowledge(int32_t number) const { return number >= acknowledged_ && number <= sent_; }
    /// Also takes a number that was never sent, for the clients that have no connection.
    void Acknowledge(int32_t number);
    void AcknowledgeAll() { Acknowledge(newest_); }

    /// Counts as many more commands as sent as the client can take.
    void OpenWindow();
    /// Writes the commands after `after`, up to `last`.
    void Write(msg_t& msg, WireFlavour flavour, int32_t after, int32_t last) const;
    /// The number up to which one message may carry the commands after `after`, of which those to `sent` are old.
    int32_t WindowEnd(int32_t after, int32_t sent) const;

    /// Forgets the commands that have not been sent and that the test picks.
    void DiscardUnsent(bool (*picks)(std::string_view text));

private:
    static size_t Slot(int32_t number) { return static_cast<size_t>(number & kCapacity); }

    std::array<std::string, kCapacity + 1> texts_;
    int32_t newest_ = 0;
    int32_t sent_ = 0;
    int32_t acknowledged_ = 0;
};
