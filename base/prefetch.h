#pragma once

#include <cstddef>
#include <cstdint>

/// The unit in which memory reaches the cache.
constexpr size_t kCacheLineBytes = 64;

/// Starts fetching into the cache the one line that holds `within`, to be read soon. Only a hint: nothing is read.
///
/// The compiler counts a prefetch as no effect at all, and so would find a function that only prefetches free of
/// effects and drop every call of it. The empty statement that takes the line's address says otherwise.
inline void B_PrefetchLine(const void* within) {
    __builtin_prefetch(within);
    asm volatile("" : : "r"(within));
}

/// The same for `size` bytes from `first` on: every line that holds one of them, also where they do not start a line.
inline void B_Prefetch(const void* first, size_t size) {
    const auto from = reinterpret_cast<uintptr_t>(first);
    for (uintptr_t line = from & ~(uintptr_t{kCacheLineBytes} - 1); line < from + size; line += kCacheLineBytes) {
        B_PrefetchLine(reinterpret_cast<const void*>(line));
    }
}

/// The same for a record that fills the line it starts, which one fetch brings: no lines are counted.
template <typename Record>
void B_PrefetchRecord(const Record& record) {
    static_assert(alignof(Record) == kCacheLineBytes && sizeof(Record) == kCacheLineBytes);
    B_PrefetchLine(&record);
}
