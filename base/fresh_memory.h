#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Memory that its owner hands out without clearing it is filled with one byte in the sanitizer build and left as it
// comes in the others. A block that is read before it is written then takes the sanitizer build down another road,
// on every machine, and the comparison of the builds' lockstep recordings shows it in the first frame that reads it.

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kFillFreshMemory = true;
#else
inline constexpr bool kFillFreshMemory = false;
#endif

/// Negative as an integer, and a float near the bottom of the range, so that a stray read changes what it touches.
inline constexpr uint8_t kFreshMemoryByte = 0xFE;

/// Gives a block that is not cleared the sanitizer build's fill.
inline void B_FillFreshMemory(void* block, size_t size) {
    if constexpr (kFillFreshMemory) std::memset(block, kFreshMemoryByte, size);
}
