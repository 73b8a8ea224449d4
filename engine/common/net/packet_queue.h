#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "abi/net/address.h"
#include "base/bytes/byte_reader.h"

/// Packets in the order of their sending. Each place keeps its storage, so that a steady flow allocates nothing.
class PacketQueue {
public:
    struct Packet {
        std::vector<uint8_t> bytes;
        net_address_t to;
        int dueTime;
    };

    explicit PacketQueue(size_t capacity) : capacity_(capacity) {}

    /// A full queue loses its oldest packet, as a network would.
    void Push(ByteSpan bytes, const net_address_t& to, int dueTime = 0) {
        packets_.resize(capacity_);
        if (count_ == capacity_) Pop();
        Packet& packet = packets_[(first_ + count_++) % capacity_];
        packet.bytes.assign(bytes.begin(), bytes.end());
        packet.to = to;
        packet.dueTime = dueTime;
    }

    /// Null when the queue is empty.
    const Packet* Oldest() const { return count_ ? &packets_[first_] : nullptr; }
    void Pop() {
        first_ = (first_ + 1) % capacity_;
        --count_;
    }

private:
    std::vector<Packet> packets_;
    size_t capacity_;
    size_t first_ = 0;
    size_t count_ = 0;
};
