#pragma once

#include <cstddef>

/// The unit in which memory reaches the cache.
constexpr size_t kCacheLineBytes = 64;

/// Starts fetching `size` bytes from `first` on into the cache, to be read soon. Only a hint: nothing is read.
inline void B_Prefetch(const void* first, size_t size) {
    const auto* bytes = static_cast<const std::byte*>(first);
    for (size_t at = 0; at < size; at += kCacheLineBytes) __builtin_prefetch(bytes + at);
}
