#pragma once

#include <cstdint>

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
