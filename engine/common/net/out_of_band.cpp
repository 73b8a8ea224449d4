/*
 * Builds connectionless packets and undoes their compression. A compressed one is raw up to offset
 * 12, then holds a 16-bit count and that many bytes, all Huffman-coded. NET_OutOfBandExpand puts
 * the plain bytes at offset 12 and drops the count.
 */
#include <algorithm>

#include "base/text/format.h"
#include "engine/common/net/net.h"

namespace {

/// The marker and the word "connect " stay readable, so that the packet can be told from the others.
constexpr int kUncodedBytes = 12;
/// The longest text of a connectionless packet; a status reply of a full server needs several thousand bytes.
constexpr int kMaxOutOfBandBytes = 16384;

void BeginPacket(msg_t& packet, std::span<uint8_t> buffer) {
    // MSG_Init leaves Huffman mode on, which the count and the bytes after it rely on; the marker
    // and the blocks are raw in either mode.
    MSG_Init(packet, buffer);
    MSG_WriteInt32(packet, static_cast<int32_t>(kConnectionlessMarker));
}

}  // namespace

void NET_OutOfBandPrint(NetSide sender, const net_address_t& to, const char* format, ...) {
    char text[kMaxOutOfBandBytes];
    ZARN_FORMAT_INTO(text, format);

    uint8_t buffer[kConnectionlessMarkerBytes + sizeof(text)];
    msg_t packet;
    BeginPacket(packet, buffer);
    MSG_WriteBlock(packet, AsBytes(text));
    NET_SendPacket(sender, MSG_Bytes(packet), to);
}

void NET_OutOfBandCompress(NetSide sender, const net_address_t& to, ByteSpan data) {
    uint8_t buffer[kMaxOutOfBandBytes];
    msg_t packet;
    BeginPacket(packet, buffer);
    const size_t uncoded = std::min<size_t>(data.size(), kUncodedBytes - kConnectionlessMarkerBytes);
    MSG_WriteBlock(packet, data.first(uncoded));
    // Data that ends within the raw part gets no count, which is why the expansion accepts 12
    // bytes or fewer as they are.
    if (const ByteSpan coded = data.subspan(uncoded); !coded.empty()) {
        MSG_WriteInt16(packet, static_cast<int>(coded.size()));
        for (const uint8_t byte : coded) MSG_WriteUInt8(packet, byte);
    }
    if (!packet.overflowed) NET_SendPacket(sender, MSG_Bytes(packet), to);
}

bool NET_OutOfBandExpand(msg_t& packet) {
    if (packet.size <= kUncodedBytes) return true;
    msg_t coded = packet;
    MSG_SeekByte(coded, kUncodedBytes);
    MSG_UseHuffmanBits(coded);

    // Decoded to the side, as plain bytes written in place could overtake the coded ones still to
    // be read. A failure also leaves the packet unchanged.
    uint8_t plain[kMaxOutOfBandBytes];
    const int length = MSG_ReadInt16(coded);
    if (length < 0 || length > std::min(kMaxOutOfBandBytes, packet.capacity - kUncodedBytes)) return false;
    for (int index = 0; index < length; ++index) {
        plain[index] = static_cast<uint8_t>(MSG_ReadUInt8(coded));
        if (MSG_ReadFailed(coded)) return false;
    }
    std::copy_n(plain, length, packet.data + kUncodedBytes);
    packet.size = kUncodedBytes + length;
    return true;
}
