#include "base/bytes/hash.h"

#include <array>

namespace {

constexpr uint32_t kReflectedPolynomial = 0xEDB88320;

constexpr auto kRemainders = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t byte = 0; byte < table.size(); ++byte) {
        uint32_t remainder = byte;
        for (int bit = 0; bit < 8; ++bit) remainder = remainder >> 1 ^ (remainder & 1 ? kReflectedPolynomial : 0);
        table[byte] = remainder;
    }
    return table;
}();

}  // namespace

uint32_t B_Crc32(ByteSpan bytes, uint32_t previous) {
    uint32_t crc = ~previous;
    for (const uint8_t byte : bytes) crc = crc >> 8 ^ kRemainders[(crc ^ byte) & 0xFF];
    return ~crc;
}
