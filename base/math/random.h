#pragma once

#include <cstdint>

// Repeatable generators, the same on every target. C++ leaves the order of a call's arguments and of an operator's
// operands open, so never draw twice in one expression (a braced list is safe: it runs left to right).

constexpr int kRand15Max = 0x7FFF;

/// The generator of the binary that this is compiled into: 0..32767.
int BG_Rand15();
void BG_SeedRand15(uint32_t seed);
/// One draw as 0..1, both ends included.
inline float BG_RandomFraction() { return static_cast<float>(BG_Rand15()) / kRand15Max; }
/// One draw as -1..1.
inline float BG_RandomSigned() { return 2 * (BG_RandomFraction() - 0.5f); }

/// Steps a generator that the caller owns: 0 up to, but not including, 1.
constexpr float B_SeededRandom(uint32_t& seed) {
    seed = seed * 69069 + 1;
    return static_cast<float>(seed & 0xFFFF) / 0x10000;
}
/// The same step, as -1 up to 1.
constexpr float B_SeededCrandom(uint32_t& seed) { return 2 * (B_SeededRandom(seed) - 0.5f); }
