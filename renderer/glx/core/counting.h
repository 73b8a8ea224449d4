#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "base/bytes/hash.h"

/// One value for each enumerator below `Enum::kCount`.
template <typename Enum, typename Value = uint32_t>
struct GLxPer {
    std::array<Value, static_cast<size_t>(Enum::kCount)> values{};

    static constexpr bool Has(Enum key) { return static_cast<size_t>(key) < static_cast<size_t>(Enum::kCount); }
    Value& operator[](Enum key) { return values[static_cast<size_t>(key)]; }
    const Value& operator[](Enum key) const { return values[static_cast<size_t>(key)]; }
};

/// Adds what is positive, and stops at the counter's largest value.
template <typename Counter>
constexpr void GLX_Add(Counter& counter, int64_t amount) {
    if (amount > 0 && __builtin_add_overflow(counter, amount, &counter)) counter = ~Counter{};
}

/// Keeps the largest value seen.
constexpr void GLX_Raise(uint32_t& largest, int64_t value) {
    if (value > largest) largest = static_cast<uint32_t>(value);
}

/// FNV-1a over whole words. Never 0, which stands for no hash.
constexpr uint32_t GLX_HashWords(std::span<const uint32_t> words, uint32_t hash = kFnv32Basis) {
    for (const uint32_t word : words) hash = (hash ^ word) * kFnv32Prime;
    return hash ? hash : 1;
}
