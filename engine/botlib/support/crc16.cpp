/*
 * Computes a 16-bit CRC a byte at a time, highest bit first, with a table of remainders built at
 * compile time.
 */
#include "engine/botlib/support/crc16.h"

#include <array>

namespace {

constexpr uint16_t kPolynomial = 0x1021;
constexpr uint16_t kInitialValue = 0xFFFF;
constexpr uint16_t kTopBit = 0x8000;

constexpr auto kRemainders = [] {
    std::array<uint16_t, 256> table{};
    for (size_t byte = 0; byte < table.size(); ++byte) {
        auto remainder = static_cast<uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit) {
            remainder = static_cast<uint16_t>(remainder << 1 ^ (remainder & kTopBit ? kPolynomial : 0));
        }
        table[byte] = remainder;
    }
    return table;
}();

}  // namespace

uint16_t BotLib_Crc16(ByteSpan bytes) {
    uint16_t crc = kInitialValue;
    // The index is the high byte of crc mixed with the input, so it stays within 0 to 255.
    for (const uint8_t byte : bytes) crc = static_cast<uint16_t>(crc << 8 ^ kRemainders[crc >> 8 ^ byte]);
    return crc;
}
