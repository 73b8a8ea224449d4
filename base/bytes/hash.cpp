#include "base/bytes/hash.h"

#include <array>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ZARN_CARRYLESS_CRC 1
#endif

namespace {

constexpr uint32_t kReflectedPolynomial = 0xEDB88320;
/// The same polynomial in plain bit order, with its x^32 term.
constexpr uint64_t kPolynomial = 0x104C11DB7;

constexpr auto kRemainders = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t byte = 0; byte < table.size(); ++byte) {
        uint32_t remainder = byte;
        for (int bit = 0; bit < 8; ++bit) remainder = remainder >> 1 ^ (remainder & 1 ? kReflectedPolynomial : 0);
        table[byte] = remainder;
    }
    return table;
}();

/// Goes on from a register that is already inverted.
uint32_t TableCrc(uint32_t crc, ByteSpan bytes) {
    for (const uint8_t byte : bytes) crc = crc >> 8 ^ kRemainders[(crc ^ byte) & 0xFF];
    return crc;
}

#ifdef ZARN_CARRYLESS_CRC

// Folding: a 16-byte block stands for a polynomial whose first bit is its highest term. Moving the block
// `distance` bits further on multiplies it by x^distance, which modulo the polynomial is a product of each
// 64-bit half with a 32-bit remainder: a carry-less multiply each. The sum stays congruent to the message,
// so whole blocks can be folded together and only the last one is reduced, through the table.

constexpr size_t kBlockSize = 16;
constexpr size_t kLanes = 4;
constexpr size_t kStrideSize = kBlockSize * kLanes;
/// Below this the table is as quick.
constexpr size_t kFoldingThreshold = 2 * kStrideSize;

/// x^power modulo the polynomial, in plain bit order.
constexpr uint64_t PowerRemainder(int power) {
    uint64_t remainder = 1;
    for (int i = 0; i < power; ++i) {
        remainder <<= 1;
        if (remainder >> 32) remainder ^= kPolynomial;
    }
    return remainder;
}

/// A remainder as the carry-less multiply of reflected halves wants it: x^m at bit 63 - m.
constexpr uint64_t Reflected64(uint64_t remainder) {
    uint64_t reflected = 0;
    for (int m = 0; m < 32; ++m) reflected |= (remainder >> m & 1) << (63 - m);
    return reflected;
}

/// The pair that moves a block on by `distance` bits: its first half carries x^(distance + 64),
/// its second x^distance; each is one power short, as the reflected product comes out one place late.
struct FoldingPair {
    uint64_t firstHalf;
    uint64_t secondHalf;
};

constexpr FoldingPair Folding(int distance) {
    return {Reflected64(PowerRemainder(distance + 63)), Reflected64(PowerRemainder(distance - 1))};
}

constexpr FoldingPair kFoldOneBlock = Folding(kBlockSize * 8);
constexpr FoldingPair kFoldOneStride = Folding(kStrideSize * 8);

__attribute__((target("sse2,pclmul"))) __m128i Load(const uint8_t* bytes) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

__attribute__((target("sse2,pclmul"))) __m128i Fold(__m128i block, __m128i pair) {
    return _mm_xor_si128(_mm_clmulepi64_si128(block, pair, 0x00), _mm_clmulepi64_si128(block, pair, 0x11));
}

__attribute__((target("sse2,pclmul"))) __m128i Pair(FoldingPair pair) {
    return _mm_set_epi64x(static_cast<long long>(pair.secondHalf), static_cast<long long>(pair.firstHalf));
}

/// Takes at least two strides; returns the register after the whole 16-byte blocks and leaves the rest in `bytes`.
__attribute__((target("sse2,pclmul"))) uint32_t FoldingCrc(uint32_t crc, ByteSpan& bytes) {
    const uint8_t* next = bytes.data();
    const uint8_t* const end = next + bytes.size();
    __m128i lanes[kLanes];
    for (size_t lane = 0; lane < kLanes; ++lane) lanes[lane] = Load(next + lane * kBlockSize);
    // The register goes into the first four bytes of the message.
    lanes[0] = _mm_xor_si128(lanes[0], _mm_cvtsi32_si128(static_cast<int>(crc)));
    next += kStrideSize;

    const __m128i stride = Pair(kFoldOneStride);
    for (; end - next >= static_cast<ptrdiff_t>(kStrideSize); next += kStrideSize) {
        for (size_t lane = 0; lane < kLanes; ++lane) {
            lanes[lane] = _mm_xor_si128(Fold(lanes[lane], stride), Load(next + lane * kBlockSize));
        }
    }
    const __m128i block = Pair(kFoldOneBlock);
    __m128i folded = lanes[0];
    for (size_t lane = 1; lane < kLanes; ++lane) folded = _mm_xor_si128(Fold(folded, block), lanes[lane]);
    for (; end - next >= static_cast<ptrdiff_t>(kBlockSize); next += kBlockSize) {
        folded = _mm_xor_si128(Fold(folded, block), Load(next));
    }
    bytes = bytes.subspan(static_cast<size_t>(next - bytes.data()));

    std::array<uint8_t, kBlockSize> last;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(last.data()), folded);
    return TableCrc(0, last);
}

bool CanFold() {
    static const bool supported = __builtin_cpu_supports("pclmul");
    return supported;
}

#endif

}  // namespace

uint32_t B_Crc32(ByteSpan bytes, uint32_t previous) {
    uint32_t crc = ~previous;
#ifdef ZARN_CARRYLESS_CRC
    if (bytes.size() >= kFoldingThreshold && CanFold()) crc = FoldingCrc(crc, bytes);
#endif
    return ~TableCrc(crc, bytes);
}
