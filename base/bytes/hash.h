#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "base/bytes/byte_reader.h"

/// The standard CRC-32. Pass an earlier result as `previous` to go on from it.
uint32_t B_Crc32(ByteSpan bytes, uint32_t previous = 0);

constexpr uint32_t kFnv32Basis = 2166136261u;
constexpr uint32_t kFnv32Prime = 16777619u;

/// The 32-bit FNV-1a hash. Pass an earlier result as `hash` to go on from it.
constexpr uint32_t B_Fnv32(ByteSpan bytes, uint32_t hash = kFnv32Basis) {
    for (const uint8_t byte : bytes) hash = (hash ^ byte) * kFnv32Prime;
    return hash;
}

/// 2^64 divided by the golden ratio: multiplying by it carries every bit of a key into the product's high bits.
constexpr uint64_t kGoldenRatio64 = 0x9e3779b97f4a7c15ull;

/// Spreads 64 bits of a key over 2^slotBits slots by the high bits of their golden-ratio product, so that keys whose
/// low bits mostly repeat, such as addresses, still fall into different slots.
constexpr size_t B_SpreadToSlots(uint64_t bits, int slotBits) {
    return static_cast<size_t>((bits * kGoldenRatio64) >> (std::numeric_limits<uint64_t>::digits - slotBits));
}

/// An address as the bits of a hash key.
inline uint64_t B_AddressBits(const void* address) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address));
}
