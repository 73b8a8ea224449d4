/*
 * Sends datagrams on a thread of its own by swapping two batches. Push fills `waiting_` under
 * `mutex_`; Run takes it over as `sending_` and sends with the lock released, so that callers can
 * go on filling the other. `woken_` signals the thread, and `taken_` those who wait for room or
 * for the end. Refusals gather until TakeFailures.
 */
#include "engine/common/net/outbox.h"

#include <utility>

void DatagramOutbox::Push(SocketHandle socket, ByteSpan packet, const net_address_t& to) {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) thread_ = std::thread(&DatagramOutbox::Run, this);
    if (waiting_.count == kCapacity) {
        WakeLocked();
        // A full batch makes the caller wait rather than lose the packet.
        taken_.wait(lock, [this] { return waiting_.count < kCapacity; });
    }
    // Slots of earlier batches are reused: `count`, not the vector's size, tells how many are
    // filled.
    if (waiting_.count == waiting_.packets.size()) waiting_.packets.emplace_back();
    Outgoing& outgoing = waiting_.packets[waiting_.count++];
    outgoing.socket = socket;
    outgoing.to = to;
    outgoing.bytes.assign(packet.begin(), packet.end());
    if (++sinceWake_ >= kPacketsPerWake) WakeLocked();
}

void DatagramOutbox::Flush() {
    const std::lock_guard lock(mutex_);
    WakeLocked();
}

void DatagramOutbox::Drain() {
    std::unique_lock lock(mutex_);
    WakeLocked();
    taken_.wait(lock, [this] { return IdleLocked(); });
}

void DatagramOutbox::Stop() {
    {
        const std::lock_guard lock(mutex_);
        if (!thread_.joinable()) return;
        stopping_ = true;
        woken_.notify_one();
    }
    // Joined without the lock, which Run needs to wake and to send what still waits before it
    // returns. A later Push starts a new thread.
    thread_.join();
    stopping_ = false;
}

std::vector<DatagramOutbox::Failure> DatagramOutbox::TakeFailures() {
    const std::lock_guard lock(mutex_);
    return std::exchange(failures_, {});
}

void DatagramOutbox::WakeLocked() {
    sinceWake_ = 0;
    if (waiting_.count == 0) return;
    wakeAsked_ = true;
    woken_.notify_one();
}

void DatagramOutbox::Run() {
    Sys_MarkBulkSendingThread();
    std::unique_lock lock(mutex_);
    for (;;) {
        woken_.wait(lock, [this] { return wakeAsked_ || stopping_; });
        wakeAsked_ = false;
        // What arrives while a batch leaves goes next, unasked.
        while (waiting_.count > 0) SendBatch(lock);
        taken_.notify_all();
        if (stopping_) return;
    }
}

void DatagramOutbox::SendBatch(std::unique_lock<std::mutex>& lock) {
    std::swap(waiting_, sending_);
    busy_ = true;
    taken_.notify_all();
    lock.unlock();

    std::vector<Failure> failed;
    for (const Outgoing& outgoing : std::span(sending_.packets).first(sending_.count)) {
        if (!Sys_SendDatagram(outgoing.socket, outgoing.bytes, outgoing.to))
            failed.push_back({outgoing.to, Sys_SocketError()});
    }

    lock.lock();
    // The next swap makes this the batch that Push fills, so it must count as empty.
    sending_.count = 0;
    busy_ = false;
    failures_.insert(failures_.end(), failed.begin(), failed.end());
}
