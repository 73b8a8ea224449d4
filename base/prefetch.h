#pragma once

#include <cstddef>
#include <cstdint>

/// The unit in which memory reaches the cache.
constexpr size_t kCacheLineBytes = 64;

/// Starts fetching `size` bytes from `first` on into the cache, to be read soon: every line that holds one of them,
/// also where they do not start a line. Only a hint: nothing is read.
///
/// The compiler counts a prefetch as no effect at all, and so would find a function that only prefetches free of
/// effects and drop every call of it. The empty statement that takes each line's address says otherwise.
inline void B_Prefetch(const void* first, size_t size) {
    const auto from = reinterpret_cast<uintptr_t>(first);
    for (uintptr_t line = from & ~(uintptr_t{kCacheLineBytes} - 1); line < from + size; line += kCacheLineBytes) {
        __builtin_prefetch(reinterpret_cast<const void*>(line));
        asm volatile("" : : "r"(line));
    }
}
