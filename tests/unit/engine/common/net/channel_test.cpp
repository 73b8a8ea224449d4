/*
 * Checks the network channel by passing messages from a client-side sender over the loopback to a
 * server-side receiver, with the tests free to drop, repeat or shuffle the packets in between.
 * Sending leaves packets in the loopback queue, a helper drains them into byte vectors, and
 * another feeds one packet at a time to the receiver. The remaining tests cover payload
 * scrambling, compressed connect packets and address parsing without a channel.
 */
#include "engine/common/net/channel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr net_address_t kLoopback = {kAddressLoopback};

/// What has been sent to the server's side of the loopback.
std::vector<Bytes> TakePackets() {
    std::vector<Bytes> packets;
    Bytes buffer(kReceiveBufferBytes);
    msg_t msg;
    MSG_Init(msg, buffer);
    // Runs until the queue is empty, so no packet is left over for the next call. The same buffer
    // serves each packet, hence the copy into a vector.
    for (net_address_t from; NET_TakeLoopbackPacket(kServerSide, from, msg);)
        packets.emplace_back(msg.data, msg.data + msg.size);
    return packets;
}

// Both ends are set up with the same values but opposite sides. Tests then alter one end's
// sequence or challenge to reach a special case.
class Channel : public testing::Test {
protected:
    Channel() {
        Netchan_Setup(kClientSide, *sender, kLoopback, 77, 1234, kFlavourRetail);
        Netchan_Setup(kServerSide, *receiver, kLoopback, 77, 1234, kFlavourRetail);
    }

    // The first call may send only the first fragment of a long message. Looping until nothing is
    // pending gives the caller the whole message's packets at once.
    std::vector<Bytes> Transmit(const Bytes& message) {
        Netchan_Transmit(*sender, message);
        while (sender->fragmentsPending) Netchan_TransmitNextFragment(*sender);
        return TakePackets();
    }

    // Returns the payload once a message is complete, and nothing for a refused packet or a
    // fragment that does not finish one. The packet is taken by value because it is resized here.
    std::optional<Bytes> Receive(Bytes packet) {
        const auto size = static_cast<int>(packet.size());
        packet.resize(kReceiveBufferBytes);
        msg_t msg;
        MSG_Init(msg, packet);
        // The buffer is enlarged to full receive size, so the real length has to be set by hand.
        msg.size = size;
        if (!Netchan_ReceivePacket(*receiver, msg)) return std::nullopt;
        // An accepted message begins with its sequence number as a plain 32-bit value, and this
        // also holds for one put together from fragments.
        EXPECT_EQ(ByteReader(MSG_Bytes(msg)).I32(), receiver->incomingSequence);
        return Bytes(msg.data + msg.readPosition, msg.data + msg.size);
    }

    Bytes RandomMessage(size_t size) {
        Bytes message(size);
        for (uint8_t& byte : message) byte = static_cast<uint8_t>(random());
        return message;
    }

    std::unique_ptr<net_channel_t> sender = std::make_unique<net_channel_t>();
    std::unique_ptr<net_channel_t> receiver = std::make_unique<net_channel_t>();
    // The fixed seed makes losses and shuffles repeat exactly from run to run.
    std::mt19937 random{5};
};

TEST_F(Channel, MessagesOfEveryAwkwardSizeArriveAlsoAcrossTheSequenceWrap) {
    // The first message carries the highest sequence number and the second wraps. The receiver
    // stands one behind, so the first counts as the next expected.
    sender->outgoingSequence = kSequenceMask;
    receiver->incomingSequence = kSequenceMask - 1;
    for (const size_t size : {0, 1, 1199, 1200, 1201, 2400, kMaxMessageBytes}) {
        const Bytes message = RandomMessage(size);
        std::optional<Bytes> received;
        for (const Bytes& packet : Transmit(message)) {
            EXPECT_LE(packet.size(), size_t{kMaxPacketBytes});
            // Overwritten for each packet, so what remains is the answer to the last one, which
            // must complete the message.
            received = Receive(packet);
        }
        EXPECT_EQ(received, message) << size;
    }
}

TEST_F(Channel, UnderLossDuplicationAndReorderingWhatArrivesIsWholeAndInOrder) {
    // An empty message fills place 0 because the first one sent has sequence 1; from then on a
    // sequence number is also an index into this list.
    std::vector<Bytes> messages = {{}};
    std::vector<Bytes> network;
    int large = 0;
    int32_t last = 0;
    while (messages.size() < 1500) {
        messages.push_back(RandomMessage(random() % 2 ? random() % 200 : random() % 6000));
        for (const Bytes& packet : Transmit(messages.back())) {
            // Loses about a quarter of the packets and doubles about a quarter of the rest.
            if (random() % 4 != 0) network.insert(network.end(), 1 + (random() % 4 == 0), packet);
        }
        std::shuffle(network.begin(), network.end(), random);
        // Sometimes holds one packet back, so it turns up among those of later messages.
        for (const size_t left = random() % 2; network.size() > left; network.pop_back()) {
            const std::optional<Bytes> received = Receive(network.back());
            if (!received) continue;
            // The dropped count must explain the gap exactly: after 7, an arriving 10 means 2
            // dropped.
            ASSERT_EQ(receiver->incomingSequence, last + 1 + receiver->dropped);
            ASSERT_GE(receiver->dropped, 0);
            last = receiver->incomingSequence;
            ASSERT_EQ(*received, messages[static_cast<size_t>(last)]);
            large += received->size() > 2400;
        }
    }
    // Guards against a run in which only short messages got through.
    EXPECT_GT(large, 50);
}

TEST_F(Channel, TheFragmentsOfARepeatedMessageAddUpAndItArrivesOnce) {
    const Bytes message = RandomMessage(kMaxMessageBytes);
    int arrivals = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        Netchan_Resend(*sender, 1, message);
        // About half the packets never reach the receiver, since the random test comes first.
        // Fragments from several attempts have to add up, and once the message is complete,
        // further repeats of sequence 1 are refused.
        for (const Bytes& packet : TakePackets()) arrivals += random() % 2 && Receive(packet) == message;
    }
    EXPECT_EQ(arrivals, 1);
}

TEST_F(Channel, APacketWithoutTheChallengeChangesNothing) {
    sender->challenge = 1;
    // A far newer sequence number, so only the wrong challenge can be the reason for the refusal.
    sender->outgoingSequence = 5000;
    EXPECT_FALSE(Receive(Transmit({1, 2, 3}).front()));
    EXPECT_EQ(receiver->incomingSequence, 0);
}

/// The scrambling written out plainly: each key is the one before, rotated and added to the text's next
/// character.
Bytes ScrambledByTheRule(Bytes data, size_t start, uint8_t key, std::string_view text) {
    for (size_t index = start, next = 0; index < data.size(); ++index, ++next) {
        // The text is counted from its own beginning whatever the start, and the check for an
        // empty text avoids a remainder by zero.
        const char mixed = text.empty() ? '\0' : MSG_NarrowChar(text[next % text.size()]);
        // The cast keeps the low eight bits. With nothing to add, 0xA5 becomes 0x4B, then 0x96,
        // then 0x2D.
        key = static_cast<uint8_t>((key << 1 | key >> 7) + mixed);
        data[index] ^= key;
    }
    return data;
}

TEST(Scrambling, EveryTextAndStartGivesTheBytesOfTheRuleAndUndoesItself) {
    std::mt19937 random(9);
    Bytes message(1500);
    for (uint8_t& byte : message) byte = static_cast<uint8_t>(random());
    const std::string texts[] = {"", "a", "say \"100% done\" \xE9t\xE9", std::string(1023, 'q') + "%",
                                 std::string(2000, 'z')};
    for (const std::string& text : texts) {
        // The last two starts lie at and beyond the end of the message, where nothing may change.
        for (const size_t start : {0, 4, 12, 1499, 1500, 1600}) {
            Bytes scrambled = message;
            Netchan_XorPayload(scrambled, static_cast<int>(start), 0xA5, text);
            ASSERT_EQ(scrambled, ScrambledByTheRule(message, start, 0xA5, text)) << text.size() << " from " << start;
            // The keys depend on the text and not on the data, so a second pass with the same
            // arguments restores the message.
            Netchan_XorPayload(scrambled, static_cast<int>(start), 0xA5, text);
            ASSERT_EQ(scrambled, message);
        }
    }
}

TEST(OutOfBand, AConnectPacketIsReadableAtItsStartAndExpandsToWhatWasSent) {
    const std::string text = "connect \"\\name\\somebody\\rate\\25000\"";
    NET_OutOfBandCompress(kClientSide, kLoopback, AsBytes(text));
    Bytes packet = TakePackets().front();
    // The literal is split because "c" is a hex digit and would otherwise be read as part of the
    // last \xFF.
    EXPECT_TRUE(AsText(packet).starts_with("\xFF\xFF\xFF\xFF"
                                           "connect "));

    const auto size = static_cast<int>(packet.size());
    packet.resize(kReceiveBufferBytes);
    // The shortened packet goes first, on the same buffer, so a refused expansion must also leave
    // the data fit for the full one below.
    msg_t cut = {packet.data(), kReceiveBufferBytes, size - 3};
    EXPECT_FALSE(NET_OutOfBandExpand(cut));
    msg_t whole = {packet.data(), kReceiveBufferBytes, size};
    ASSERT_TRUE(NET_OutOfBandExpand(whole));
    EXPECT_EQ(AsText(MSG_Bytes(whole)).substr(4), text);
}

TEST(Address, ParsesAndPrints) {
    // The cases sit on the edges: 172.31 is the last private block of its range and 172.32 is
    // outside it, 65536 is one above the highest port, and of two runs of zeros in an IPv6 address
    // the longer is shortened. An address without a port prints with 27960.
    const struct {
        const char* text;
        AddressParse result;
        const char* printed;
        bool local;
    } cases[] = {
        {"localhost", kAddressWithPort, "loopback", true},
        {"192.0.2.7", kAddressWithoutPort, "192.0.2.7:27960", false},
        {"172.31.0.1:5", kAddressWithPort, "172.31.0.1:5", true},
        {"172.32.0.1:65535", kAddressWithPort, "172.32.0.1:65535", false},
        {"::1", kAddressWithoutPort, "[::1]:27960", true},
        {"[2001:db8:0:0:1:0:0:0]:80", kAddressWithPort, "[2001:db8:0:0:1::]:80", false},
        {"[fd00:0:1:2:3:4:5:6]", kAddressWithoutPort, "[fd00:0:1:2:3:4:5:6]:27960", true},
        {"192.0.2.7:65536", kAddressInvalid, "", false},
        {"[::1]x", kAddressInvalid, "", false},
        {"", kAddressInvalid, "", false},
    };
    for (const auto& test : cases) {
        // Left unset on purpose of the checks below: even a failed parse must leave an address
        // that prints as "" and is not local.
        net_address_t address;
        EXPECT_EQ(NET_ParseAddress(test.text, address), test.result) << test.text;
        EXPECT_STREQ(NET_AddressTextWithPort(address), test.printed);
        EXPECT_EQ(NET_AddressIsLocalNetwork(address), test.local) << test.text;
    }
}

}  // namespace
