#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "abi/net/address.h"
#include "base/bytes/byte_reader.h"
#include "engine/platform/sockets/sockets.h"

/// Datagrams that a thread of their own sends, in the order in which they were handed over, so that a server frame
/// that answers every client does not wait in the system for each packet to leave. The sending thread is started by the
/// first packet and woken in batches: by every kPacketsPerWake packets, and by Flush.
class DatagramOutbox {
public:
    /// A packet that the system refused, with its reason.
    struct Failure {
        net_address_t to;
        std::string reason;
    };

    /// Each wake hands the thread this many packets at least, so that its waking costs the frame little.
    static constexpr size_t kPacketsPerWake = 16;
    /// More than a frame of snapshots for the most clients, with their fragments, wait at most.
    static constexpr size_t kCapacity = 4096;

    DatagramOutbox() = default;
    DatagramOutbox(const DatagramOutbox&) = delete;
    DatagramOutbox& operator=(const DatagramOutbox&) = delete;
    ~DatagramOutbox() { Stop(); }

    /// Copies the packet. A full outbox first waits for the thread to take what it holds, so that nothing is lost.
    void Push(SocketHandle socket, ByteSpan packet, const net_address_t& to);
    /// Wakes the thread for what is waiting.
    void Flush();
    /// Returns once everything handed over has left. A socket may be closed afterwards.
    void Drain();
    /// Drains, and ends the thread.
    void Stop();
    /// The refusals since the last call.
    std::vector<Failure> TakeFailures();

private:
    /// Each keeps its storage when it is used again, so that a steady flow allocates nothing.
    struct Outgoing {
        SocketHandle socket;
        net_address_t to;
        std::vector<uint8_t> bytes;
    };
    /// The first `count` of `packets` are in use.
    struct Batch {
        std::vector<Outgoing> packets;
        size_t count = 0;
    };

    void Run();
    /// Sends `sending_` without holding the lock.
    void SendBatch(std::unique_lock<std::mutex>& lock);
    void WakeLocked();
    bool IdleLocked() const { return waiting_.count == 0 && !busy_; }

    std::mutex mutex_;
    std::condition_variable woken_;  ///< The thread has work, or is to stop.
    std::condition_variable taken_;  ///< The thread took a batch, or has sent all.
    Batch waiting_;                  ///< Filled by Push; the thread swaps it with `sending_`.
    Batch sending_;
    size_t sinceWake_ = 0;
    bool wakeAsked_ = false;
    bool busy_ = false;  ///< The thread holds a batch that has not all left.
    bool stopping_ = false;
    std::vector<Failure> failures_;
    std::thread thread_;
};
