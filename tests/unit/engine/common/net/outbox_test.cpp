/*
 * Sends numbered four-byte datagrams through a DatagramOutbox and checks what comes out. Two tests
 * use real loopback sockets: they push to a Listener, make the outbox send with Drain or Flush,
 * and read the numbers back in order of arrival. The third pushes to no socket at all and collects
 * the refusals with TakeFailures. Listener stops reading once a wait brings nothing, so a lost
 * packet shows as a shorter list and not as a hang.
 */
#include "engine/common/net/outbox.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "engine/common/net/address.h"

namespace {

constexpr net_address_t kLocalHost = {kAddressIPv4, {127, 0, 0, 1}};
constexpr uint16_t kFirstPort = 29470;
constexpr int kPortsTried = 50;
constexpr int kWaitMicroseconds = 1000000;

/// A socket on the loopback interface, at the first free port from kFirstPort.
struct Listener {
    Listener() {
        // Tries ports 29470 to 29519 and ends at the first that opens, with address left at that
        // port. If none opens, socket stays kNoSocket, which the tests check before they send.
        for (int port = kFirstPort; port < kFirstPort + kPortsTried && socket == kNoSocket; ++port) {
            address = kLocalHost;
            NET_SetPort(address, static_cast<uint16_t>(port));
            socket = Sys_OpenUdpSocket(address);
        }
    }
    ~Listener() { Sys_CloseSocket(socket); }

    /// The number that each datagram holds, in the order of their arrival.
    std::vector<uint32_t> Receive(size_t count) const {
        std::vector<uint32_t> numbers;
        std::array<uint8_t, sizeof(uint32_t)> buffer;
        while (numbers.size() < count) {
            net_address_t from;
            // Reading comes before waiting, so datagrams that have already arrived cost no wait. A
            // wait that fails counts as 0 ready sockets and ends the loop like one that runs out.
            if (Sys_ReceiveDatagram(socket, buffer, from) == static_cast<int>(sizeof(uint32_t))) {
                std::memcpy(&numbers.emplace_back(), buffer.data(), sizeof(uint32_t));
            } else if (!Sys_WaitForDatagrams(std::span(&socket, 1), kWaitMicroseconds).value_or(0)) {
                break;
            }
        }
        return numbers;
    }

    net_address_t address{};
    SocketHandle socket = kNoSocket;
};

// The span points at the caller's number and copies nothing. In Push(sender, AsPacket(1), ...) the
// temporary lives until the end of that whole expression, so the span holds during the call but
// not after it.
ByteSpan AsPacket(const uint32_t& number) { return {reinterpret_cast<const uint8_t*>(&number), sizeof(number)}; }

TEST(DatagramOutbox, SendsEveryPacketInOrderOnceDrained) {
    const Listener listener;
    ASSERT_NE(listener.socket, kNoSocket);
    const SocketHandle sender = Sys_OpenUdpSocket({kAddressIPv4});
    ASSERT_NE(sender, kNoSocket);

    // Some batches are woken by their size, and the last one by the drain.
    constexpr uint32_t kPackets = 3 * DatagramOutbox::kPacketsPerWake + 5;
    DatagramOutbox outbox;
    for (uint32_t number = 0; number < kPackets; ++number) outbox.Push(sender, AsPacket(number), listener.address);
    outbox.Drain();

    std::vector<uint32_t> expected(kPackets);
    for (uint32_t number = 0; number < kPackets; ++number) expected[number] = number;
    EXPECT_EQ(listener.Receive(kPackets), expected);
    EXPECT_TRUE(outbox.TakeFailures().empty());
    Sys_CloseSocket(sender);
}

TEST(DatagramOutbox, ReportsEachRefusalAndLosesNothingWhenFull) {
    DatagramOutbox outbox;
    net_address_t somewhere = kLocalHost;
    NET_SetPort(somewhere, kFirstPort);
    // One batch more than the outbox has room for, so Push has to cope with a full outbox. With
    // kNoSocket as the target each packet is refused, and the number of failures tells whether one
    // was lost.
    constexpr size_t kPackets = DatagramOutbox::kCapacity + DatagramOutbox::kPacketsPerWake;
    for (uint32_t number = 0; number < kPackets; ++number) outbox.Push(kNoSocket, AsPacket(number), somewhere);
    outbox.Drain();

    const std::vector<DatagramOutbox::Failure> failures = outbox.TakeFailures();
    ASSERT_EQ(failures.size(), kPackets);
    EXPECT_TRUE(NET_SameAddress(failures.front().to, somewhere));
    EXPECT_FALSE(failures.front().reason.empty());
    // Taking the failures also empties the list, so a second call finds none.
    EXPECT_TRUE(outbox.TakeFailures().empty());
}

TEST(DatagramOutbox, StopsAndStartsAgain) {
    const Listener listener;
    ASSERT_NE(listener.socket, kNoSocket);
    const SocketHandle sender = Sys_OpenUdpSocket({kAddressIPv4});
    DatagramOutbox outbox;
    outbox.Push(sender, AsPacket(1), listener.address);
    outbox.Stop();
    // A push after Stop must still be accepted, and its packet must arrive behind the first one.
    outbox.Push(sender, AsPacket(2), listener.address);
    outbox.Flush();
    EXPECT_EQ(listener.Receive(2), (std::vector<uint32_t>{1, 2}));
    Sys_CloseSocket(sender);
}

}  // namespace
