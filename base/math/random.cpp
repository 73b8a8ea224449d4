/*
 * Steps a 32-bit linear congruential generator, whose state wraps on overflow, and returns bits 16
 * to 30 of it.
 */
#include "base/math/random.h"

namespace {

constexpr uint32_t kMultiplier = 214013;
constexpr uint32_t kIncrement = 2531011;

uint32_t state = 1;

}  // namespace

int BG_Rand15() {
    state = state * kMultiplier + kIncrement;
    return static_cast<int>(state >> 16 & kRand15Max);
}

void BG_SeedRand15(uint32_t seed) { state = seed; }
