/*
 * Writes and reads the bits of a msg_t through one cursor, `bitPosition`. The writers end in
 * MSG_WriteRawBits or in the windowed copy of MSG_AppendBits, the readers in PeekBits followed by
 * SkipBits. Only MSG_WriteUInt8 and MSG_ReadUInt8 look at the `huffman` mode, so both ends must
 * make matching calls in the same mode. Errors last, so a caller may do a run of writes or reads
 * and test `overflowed` or MSG_ReadFailed once afterwards.
 */
#include "engine/common/net/message.h"

#include <algorithm>
#include <cstring>

#include "abi/game/limits.h"
#include "base/bytes/byte_bits.h"
#include "base/bytes/hash.h"
#include "base/prefetch.h"
#include "base/text/info.h"
#include "engine/common/net/huffman.h"

namespace {

constexpr int kWordBits = 32;
constexpr int32_t kFailedRead = -1;

constexpr int BytesFor(int bits) { return (bits + kByteBits - 1) / kByteBits; }
constexpr uint64_t LowBits(uint64_t value, int count) { return value & ((uint64_t{1} << count) - 1); }

/// The next bits without moving the cursor; zeros stand in for those past the end.
uint32_t PeekBits(const msg_t& msg, int count) {
    const int first = msg.bitPosition / kByteBits;
    uint64_t window = 0;
    // After a failed read `first` may be `size` + 1; the signed comparison then takes neither
    // branch, and the window stays zero.
    if (msg.size - first >= static_cast<int>(sizeof(window))) {
        std::memcpy(&window, msg.data + first, sizeof(window));
    } else if (first < msg.size) {
        std::memcpy(&window, msg.data + first, static_cast<size_t>(msg.size - first));
    }
    // The shift drops up to 7 bits that were already read, so 32 more need at most 39 of the
    // window's 64.
    return static_cast<uint32_t>(LowBits(window >> msg.bitPosition % kByteBits, count));
}

/// False when that passes the end.
bool SkipBits(msg_t& msg, int count) {
    // With 3 bytes, a cursor at 20 that skips 8 stands at 28, which BytesFor rounds up to 4, more
    // than `size`. Skipping never moves it back, so the failure lasts until a seek, and the limit
    // stops repeated reads from pushing it further.
    msg.bitPosition = std::min(msg.bitPosition + count, (msg.size + 1) * kByteBits);
    msg.readPosition = BytesFor(msg.bitPosition);
    return !MSG_ReadFailed(msg);
}

char ForFlavour(char c, WireFlavour flavour) { return FlavourHas(flavour, kProtocolWideText) ? c : MSG_NarrowChar(c); }

void WriteText(msg_t& msg, std::string_view text, size_t bufferSize, WireFlavour flavour) {
    // An embedded terminator ends the text early, since the reader would stop there and take the
    // rest for the next field.
    for (const char c : text.substr(0, std::min(text.find('\0'), bufferSize - 1))) {
        MSG_WriteUInt8(msg, ForFlavour(c, flavour));
    }
    MSG_WriteUInt8(msg, '\0');
}

char* ReadText(msg_t& msg, std::span<char> out, WireFlavour flavour, int alsoEndsAt = '\0') {
    size_t length = 0;
    // Both the terminator (0) and a failed read (-1) end the loop. Characters that do not fit are
    // still consumed, so that the cursor lands on the next field.
    for (int c = MSG_ReadUInt8(msg); c > 0 && c != alsoEndsAt; c = MSG_ReadUInt8(msg)) {
        if (length + 1 < out.size()) out[length++] = ForFlavour(static_cast<char>(c), flavour);
    }
    out[length] = '\0';
    return out.data();
}

/// Writes what fits, piece by piece, and marks the message when the rest does not.
void AppendBitsNearTheEnd(msg_t& msg, const uint8_t* bits, int count) {
    for (uint32_t word; count >= kWordBits; count -= kWordBits, bits += sizeof(word)) {
        std::memcpy(&word, bits, sizeof(word));
        MSG_WriteRawBits(msg, word, kWordBits);
    }
    for (; count > 0; count -= kByteBits) MSG_WriteRawBits(msg, *bits++, std::min(count, kByteBits));
}

}  // namespace

void MSG_Init(msg_t& msg, uint8_t* buffer, int capacity) { msg = {.data = buffer, .capacity = capacity}; }

void MSG_BeginHuffmanReading(msg_t& msg) {
    MSG_UseHuffmanBits(msg);
    B_Prefetch(kWireCode.matches.data(), sizeof(kWireCode.matches));
    B_Prefetch(decodedByteCounts.data(), sizeof(decodedByteCounts));
}

void MSG_StartReadingOOB(msg_t& msg) {
    MSG_SeekByte(msg, 0);
    MSG_UseRawBits(msg);
}

void MSG_SeekByte(msg_t& msg, int position) {
    // The two must agree: the next read derives `readPosition` from `bitPosition`, while
    // MSG_ReadFailed looks at `readPosition`. Seeking back therefore also clears a failed read.
    msg.readPosition = position;
    msg.bitPosition = position * kByteBits;
}

ByteSpan MSG_UnreadBytes(const msg_t& msg) {
    // After a failed read the position is `size` + 1, beyond what subspan accepts; the limit makes
    // the result empty.
    return MSG_Bytes(msg).subspan(static_cast<size_t>(std::min(msg.readPosition, msg.size)));
}

bool MSG_IsConnectionless(const msg_t& msg) { return ByteReader(MSG_Bytes(msg)).U32() == kConnectionlessMarker; }

void MSG_WriteRawBits(msg_t& msg, uint32_t value, int bits) {
    if (msg.overflowed || bits == 0) return;
    const int newSize = BytesFor(msg.bitPosition + bits);
    if (newSize > msg.capacity) {
        msg.overflowed = true;
        return;
    }
    const int first = msg.bitPosition / kByteBits;
    const int used = msg.bitPosition % kByteBits;
    uint64_t window = LowBits(value, bits) << used;
    // With the cursor at 13, a write of 6 bits starts at bit 5 of byte 1 and ends in byte 2, so
    // what byte 1 already holds is merged in. At a byte boundary the old content is no part of the
    // message and is left out.
    if (used) window |= msg.data[first];

    // Storing the whole window is one instruction, and what lies past the cursor is not yet part of the message.
    if (msg.capacity - first >= static_cast<int>(sizeof(window))) {
        std::memcpy(msg.data + first, &window, sizeof(window));
    } else {
        std::memcpy(msg.data + first, &window, static_cast<size_t>(newSize - first));
    }
    msg.bitPosition += bits;
    msg.size = newSize;
}

void MSG_WriteUInt8(msg_t& msg, int value) {
    const auto byte = static_cast<uint8_t>(value);
    const HuffmanCode::Word word = msg.huffman ? kWireCode.words[byte] : HuffmanCode::Word{byte, kByteBits};
    MSG_WriteRawBits(msg, word.bits, word.length);
}

void MSG_WriteBits(msg_t& msg, int32_t value, int bits) {
    const int odd = bits % kByteBits;
    // For 10 bits of 0x2A5, the low 2 bits (1) go raw, then the byte 0x2A5 >> 2 = 0xA9.
    // MSG_ReadBits mirrors this order.
    MSG_WriteRawBits(msg, static_cast<uint32_t>(value), odd);
    for (int shift = odd; shift < bits; shift += kByteBits) MSG_WriteUInt8(msg, value >> shift);
}

void MSG_WriteInt16(msg_t& msg, int value) { MSG_WriteBits(msg, value, 2 * kByteBits); }
void MSG_WriteInt32(msg_t& msg, int32_t value) { MSG_WriteRawBits(msg, static_cast<uint32_t>(value), kWordBits); }

void MSG_WriteBlock(msg_t& msg, ByteSpan bytes) {
    MSG_AppendBits(msg, bytes.data(), static_cast<int>(bytes.size()) * kByteBits);
}

void MSG_AppendBits(msg_t& msg, const uint8_t* bits, int count) {
    if (msg.overflowed || count <= 0) return;
    const int end = msg.bitPosition + count;
    // Each step stores a whole window, which needs that much room past the last byte.
    if (BytesFor(end) + static_cast<int>(sizeof(uint64_t)) > msg.capacity)
        return AppendBitsNearTheEnd(msg, bits, count);

    uint8_t* out = msg.data + msg.bitPosition / kByteBits;
    const int used = msg.bitPosition % kByteBits;
    // The bits above the cursor in its byte are zero, so they can take the new ones by or.
    uint64_t pending = used ? *out : 0;
    // `pending` carries the up to 7 bits that spill past the 32 into the next window. After the
    // last step they are already in the buffer, as each window stores 8 bytes.
    const auto store = [&](uint32_t word, int wordBits) {
        const uint64_t window = pending | LowBits(word, wordBits) << used;
        std::memcpy(out, &window, sizeof(window));
        pending = window >> kWordBits;
        out += sizeof(word);
    };
    for (uint32_t word; count >= kWordBits; count -= kWordBits, bits += sizeof(word)) {
        std::memcpy(&word, bits, sizeof(word));
        store(word, kWordBits);
    }
    if (count > 0) {
        uint32_t word = 0;
        std::memcpy(&word, bits, static_cast<size_t>(BytesFor(count)));
        store(word, count);
    }
    msg.bitPosition = end;
    msg.size = BytesFor(end);
}

void MSG_WriteString(msg_t& msg, std::string_view text, WireFlavour flavour) {
    WriteText(msg, text, kMaxReliableCommandChars, flavour);
}

void MSG_WriteBigString(msg_t& msg, std::string_view text, WireFlavour flavour) {
    WriteText(msg, text, kMaxBigInfoString, flavour);
}

uint32_t MSG_ReadRawBits(msg_t& msg, int bits) {
    const uint32_t value = PeekBits(msg, bits);
    return SkipBits(msg, bits) ? value : static_cast<uint32_t>(kFailedRead);
}

int MSG_ReadUInt8(msg_t& msg) {
    if (!msg.huffman) return static_cast<int>(MSG_ReadRawBits(msg, kByteBits));
    // The index holds enough bits for the longest word, and its entry tells which word it begins
    // with. Near the end, the padding zeros may complete a word that is not all there; SkipBits
    // then fails, and the byte is not counted.
    const HuffmanCode::Match match = kWireCode.matches[PeekBits(msg, kMaxHuffmanBits)];
    if (!SkipBits(msg, match.length)) return kFailedRead;
    ++decodedByteCounts[match.symbol];
    return match.symbol;
}

int32_t MSG_ReadBits(msg_t& msg, int bits) {
    const int odd = bits % kByteBits;
    uint32_t value = MSG_ReadRawBits(msg, odd);
    for (int shift = odd; shift < bits; shift += kByteBits) value |= static_cast<uint32_t>(MSG_ReadUInt8(msg)) << shift;
    // A failure halfway leaves junk in `value`, so the whole result is replaced. In a 32-bit read
    // a real -1 looks the same, and only MSG_ReadFailed tells them apart.
    return MSG_ReadFailed(msg) ? kFailedRead : static_cast<int32_t>(value);
}

int MSG_ReadInt16(msg_t& msg) { return static_cast<int16_t>(MSG_ReadBits(msg, 2 * kByteBits)); }
int32_t MSG_ReadInt32(msg_t& msg) { return static_cast<int32_t>(MSG_ReadRawBits(msg, kWordBits)); }
int MSG_ReadEntityNumber(msg_t& msg) { return MSG_ReadBits(msg, kEntityNumberBits); }

void MSG_ReadBlock(msg_t& msg, std::span<uint8_t> out) {
    // Past the end the bytes become 0xFF, so the caller has to ask MSG_ReadFailed.
    for (uint8_t& byte : out) byte = static_cast<uint8_t>(MSG_ReadRawBits(msg, kByteBits));
}

const char* MSG_ReadText(msg_t& msg, WireFlavour flavour) {
    static char text[kMaxReliableCommandChars];
    return ReadText(msg, text, flavour);
}

const char* MSG_ReadInfoText(msg_t& msg, WireFlavour flavour) {
    static char text[kMaxBigInfoString];
    return ReadText(msg, text, flavour);
}

const char* MSG_ReadCommandText(msg_t& msg, WireFlavour flavour) {
    static char text[kMaxReliableCommandChars];
    ReadText(msg, text, flavour);
    std::replace(text, text + std::strlen(text), '%', '.');
    return text;
}

const char* MSG_ReadPlainText(msg_t& msg) {
    static char text[kMaxInfoString];
    return ReadText(msg, text, kFlavourRetail);
}

const char* MSG_ReadTextLine(msg_t& msg) {
    static char text[kMaxBigInfoString];
    return ReadText(msg, text, kFlavourRetail, '\n');
}

int32_t MSG_TextKey(std::string_view text, int length, WireFlavour flavour) {
    uint32_t key = kFnv32Basis + static_cast<uint32_t>(flavour);
    for (const char c : text.substr(0, static_cast<size_t>(length))) {
        // Narrowed in every flavour, since the text may have been narrowed on its way; narrowing
        // it again changes nothing. The flavour only alters the start value.
        const auto narrow = static_cast<uint8_t>(MSG_NarrowChar(c));
        key = B_Fnv32({&narrow, 1}, key);
    }
    return static_cast<int32_t>(key);
}
