#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "abi/net/protocol.h"
#include "base/bytes/byte_reader.h"

/// A stream of bits over the caller's buffer, filled from the lowest bit of each byte. It is either written or read.
struct msg_t {
    uint8_t* data = nullptr;
    int capacity = 0;
    int size = 0;             ///< The bytes written or received.
    int readPosition = 0;     ///< The bytes that reading has touched; `size` + 1 after a read past the end.
    int bitPosition = 0;      ///< The cursor.
    bool overflowed = false;  ///< A write did not fit. It and all later ones were dropped.
    bool huffman = true;      ///< Whole bytes pass through the Huffman code.
};

/// An empty message in Huffman mode. To read bytes that are already in the buffer, set `size` afterwards.
void MSG_Init(msg_t& msg, uint8_t* buffer, int capacity);
inline void MSG_Init(msg_t& msg, std::span<uint8_t> buffer) {
    MSG_Init(msg, buffer.data(), static_cast<int>(buffer.size()));
}
inline void MSG_UseHuffmanBits(msg_t& msg) { msg.huffman = true; }
inline void MSG_UseRawBits(msg_t& msg) { msg.huffman = false; }
/// Huffman mode, for reading a whole message. Each byte's look-up in the code's table waits on the one before, so the
/// table is fetched into the cache in one go beforehand rather than a line at a time as the bytes come to need it.
void MSG_BeginHuffmanReading(msg_t& msg);
/// Goes back to the first byte, in raw mode.
void MSG_StartReadingOOB(msg_t& msg);
/// Puts the read cursor at the start of a byte.
void MSG_SeekByte(msg_t& msg, int position);

inline ByteSpan MSG_Bytes(const msg_t& msg) { return {msg.data, static_cast<size_t>(msg.size)}; }
/// The bytes from the read position on.
ByteSpan MSG_UnreadBytes(const msg_t& msg);
inline bool MSG_ReadFailed(const msg_t& msg) { return msg.readPosition > msg.size; }
/// Whether the packet begins with the marker of a connectionless one.
bool MSG_IsConnectionless(const msg_t& msg);

// Writing.

/// The low 1 to 32 bits of the value: first the odd bits as they are, then each whole byte by the message's mode.
void MSG_WriteBits(msg_t& msg, int32_t value, int bits);
/// The low 0 to 32 bits, never Huffman-coded: for values that are as good as random.
void MSG_WriteRawBits(msg_t& msg, uint32_t value, int bits);
void MSG_WriteUInt8(msg_t& msg, int value);
void MSG_WriteInt16(msg_t& msg, int value);
/// Always 32 raw bits, so that a header has a fixed length and can be read before the rest is unscrambled.
void MSG_WriteInt32(msg_t& msg, int32_t value);
/// Raw bytes.
void MSG_WriteBlock(msg_t& msg, ByteSpan bytes);
/// Bits that were written to another message, which are valid at any position.
void MSG_AppendBits(msg_t& msg, const uint8_t* bits, int count);
/// These cut the text to 1023 and to 8191 characters.
void MSG_WriteString(msg_t& msg, std::string_view text, WireFlavour flavour);
void MSG_WriteBigString(msg_t& msg, std::string_view text, WireFlavour flavour);

// Reading. A read past the end gives -1, or nothing, and so does every later one.

int32_t MSG_ReadBits(msg_t& msg, int bits);
uint32_t MSG_ReadRawBits(msg_t& msg, int bits);
int MSG_ReadUInt8(msg_t& msg);
/// Signed.
int MSG_ReadInt16(msg_t& msg);
int32_t MSG_ReadInt32(msg_t& msg);
int MSG_ReadEntityNumber(msg_t& msg);
void MSG_ReadBlock(msg_t& msg, std::span<uint8_t> out);

// Each text reader has one buffer of its own, which its next call overwrites. A longer text is read to its end and cut.

/// At most 1023 characters.
const char* MSG_ReadText(msg_t& msg, WireFlavour flavour);
/// At most 8191 characters.
const char* MSG_ReadInfoText(msg_t& msg, WireFlavour flavour);
/// As MSG_ReadText, with '%' as '.' in every flavour.
const char* MSG_ReadCommandText(msg_t& msg, WireFlavour flavour);
/// The text of a connectionless packet, to its terminator or the packet's end: at most 1023 characters.
const char* MSG_ReadPlainText(msg_t& msg);
/// As MSG_ReadPlainText, but a line break ends it too: at most 8191 characters.
const char* MSG_ReadTextLine(msg_t& msg);

/// What a character becomes in a flavour without kProtocolWideText.
constexpr char MSG_NarrowChar(char c) { return c == '%' || (c & 0x80) ? '.' : c; }

/// A hash of the first `length` characters of a server command, the same before and after the text has travelled.
int32_t MSG_TextKey(std::string_view text, int length, WireFlavour flavour);
