// The readers of messages, deltas, fragments and connect packets.

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/common/net/channel.h"
#include "engine/common/net/delta.h"

namespace {

void ReadEverything(std::vector<uint8_t> bytes) {
    msg_t msg = {bytes.data(), static_cast<int>(bytes.size()), static_cast<int>(bytes.size())};
    entityState entity{};
    playerState player{};
    usercmd command{};
    // Each pass reads at least two bits, so the loop ends once the message runs out.
    while (!MSG_ReadFailed(msg)) {
        switch (MSG_ReadRawBits(msg, 2)) {
            // The entity is both the base and the result, so each delta applies to what earlier
            // ones left. The player and the command below work the same way.
            case 0: MSG_ReadEntityDelta(msg, entity, entity, MSG_ReadEntityNumber(msg)); break;
            case 1: MSG_ReadPlayerDelta(msg, &player, player); break;
            case 2: MSG_ReadKeyedUsercmd(msg, 1, command, command); break;
            default: MSG_ReadText(msg, kFlavourLegacy);
        }
    }
}

/// Each four bytes of the input describe a fragment, which is given a header that the channel accepts.
void ReceiveFragments(ByteSpan input) {
    static const auto sender = std::make_unique<net_channel_t>();
    static const auto receiver = std::make_unique<net_channel_t>();
    static const std::vector<uint8_t> twoFragments(kMaxPacketBytes);
    constexpr int kHeaderBytes = 8;
    // The channels outlive one input, so both are set up anew each time.
    Netchan_Setup(kServerSide, *sender, {kAddressLoopback}, 0, 0, kFlavourRetail);
    Netchan_Setup(kClientSide, *receiver, {kAddressLoopback}, 0, 0, kFlavourRetail);

    std::vector<uint8_t> buffer(kReceiveBufferBytes);
    msg_t packet;
    MSG_Init(packet, buffer);
    // A pass takes 1 + 2 + 1 bytes. Up to three bytes at the end of the input go unused.
    for (ByteReader reader(input); reader.Remaining() >= 4;) {
        Netchan_Resend(*sender, reader.U8(), twoFragments);
        // Empties the loopback queue. The last packet taken stays in the buffer and lends its
        // header to the fragment made below.
        for (net_address_t from; NET_TakeLoopbackPacket(kClientSide, from, packet);) continue;
        // Overwrites the two bytes just after the header and leaves the header itself alone.
        std::copy_n(reader.Bytes(2).data(), 2, buffer.data() + kHeaderBytes);
        // A last byte of 0 gives a size of 10, and 255 gives 1285. Bytes past the first ten are
        // whatever the buffer already held.
        packet.size = kHeaderBytes + 2 + 5 * reader.U8();
        Netchan_ReceivePacket(*receiver, packet);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ReadEverything({data, data + size});
    ReceiveFragments({data, size});

    std::vector<uint8_t> buffer(data, data + size);
    // Expansion happens in place and needs room to grow: an input of 10 bytes gets a capacity of
    // 20 and keeps a size of 10.
    buffer.resize(2 * size);
    msg_t packet = {buffer.data(), static_cast<int>(buffer.size()), static_cast<int>(size)};
    NET_OutOfBandExpand(packet);
    return 0;
}
