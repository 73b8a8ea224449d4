/*
 * Computes MD5 digests and offers them as hex text or folded to one 32-bit word. Add gathers bytes
 * in a block and mixes each full block of 64 into the state; Finish pads the rest through the same
 * Add and reads the state out. The bytes are reinterpreted in the machine's own order, so the
 * results are MD5 only on a little-endian machine.
 */
#include "engine/common/util/md5.h"

#include <bit>

#include "base/bytes/byte_bits.h"
#include "base/bytes/byte_writer.h"
#include "base/text/format.h"

// RFC 1321.

namespace {

constexpr int kStepsPerRound = 16;
constexpr size_t kLengthFieldSize = 8;

/// The whole part of 2^32 * |sin(step + 1)|.
constexpr uint32_t kSines[] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391};

/// Step i of a round takes word (firstWord + i * wordStride) of the block.
struct Round {
    int firstWord;
    int wordStride;
    int rotations[4];
};
constexpr Round kRounds[] = {
    {0, 1, {7, 12, 17, 22}},
    {1, 5, {5, 9, 14, 20}},
    {5, 3, {4, 11, 16, 23}},
    {0, 7, {6, 10, 15, 21}},
};

uint32_t Combine(int round, uint32_t b, uint32_t c, uint32_t d) {
    switch (round) {
        case 0: return (b & c) | (~b & d);
        case 1: return (b & d) | (c & ~d);
        case 2: return b ^ c ^ d;
        default: return c ^ (b | ~d);
    }
}

}  // namespace

void Md5::MixBlock() {
    const auto words = std::bit_cast<std::array<uint32_t, kStepsPerRound>>(block_);
    // These are copies: state_ keeps the values from before the block, which are added back at the
    // end.
    auto [a, b, c, d] = state_;
    for (int round = 0; round < 4; ++round) {
        const Round& rule = kRounds[round];
        for (int step = 0; step < kStepsPerRound; ++step) {
            const uint32_t word = words[(rule.firstWord + step * rule.wordStride) % kStepsPerRound];
            const uint32_t sum = a + Combine(round, b, c, d) + word + kSines[round * kStepsPerRound + step];
            a = d;
            d = c;
            c = b;
            // b still holds its old value here, which has just moved to c as well; the sum had to
            // be formed before the four moved on.
            b += std::rotl(sum, rule.rotations[step % 4]);
        }
    }
    state_ = {state_[0] + a, state_[1] + b, state_[2] + c, state_[3] + d};
}

Md5& Md5::Add(ByteSpan bytes) {
    for (const uint8_t byte : bytes) {
        // length_ counts all bytes since the start and also gives the place in the block, so a
        // piece may end anywhere.
        block_[length_++ % kBlockSize] = byte;
        if (length_ % kBlockSize == 0) MixBlock();
    }
    return *this;
}

Md5::Digest Md5::Finish() {
    // Taken before the padding, since Add counts the padding too. For 3 bytes the field says 24
    // bits: the mark makes 4, 52 zeros lead to 56, and the field fills the block to 64. After 60
    // bytes the padding runs on into a second block. The object is spent afterwards, as its state
    // then includes the padding.
    const auto bitCount = std::bit_cast<std::array<uint8_t, kLengthFieldSize>>(length_ * kByteBits);
    constexpr uint8_t kEndMark[] = {0x80};
    constexpr uint8_t kPadding[] = {0};
    Add(kEndMark);
    while (length_ % kBlockSize != kBlockSize - kLengthFieldSize) Add(kPadding);
    Add(bitCount);
    return std::bit_cast<Digest>(state_);
}

const char* Com_MD5Hex(std::string_view text, std::string_view salt) {
    static char digits[2 * sizeof(Md5::Digest) + 1];
    const Md5::Digest digest = Md5().Add(AsBytes(text)).Add(AsBytes(salt)).Finish();
    // The buffer still holds the digits of the last call, and the loop only appends.
    digits[0] = '\0';
    for (const uint8_t byte : digest) B_AppendFormat(digits, "%02X", byte);
    return digits;
}

uint32_t Com_MD5Folded(ByteSpan bytes, ByteSpan salt) {
    const auto words = std::bit_cast<std::array<uint32_t, 4>>(Md5().Add(bytes).Add(salt).Finish());
    return words[0] ^ words[1] ^ words[2] ^ words[3];
}
