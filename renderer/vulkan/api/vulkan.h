#pragma once

// The module links no Vulkan library: every entry point is looked up at run time (entry_points.h), so the
// headers give only the types.
#ifndef VK_NO_PROTOTYPES
#define VK_NO_PROTOTYPES
#endif
#include <vulkan/vulkan.h>

#include <cstdint>

/// The 64-bit value of any handle, for debug names and for the engine's surface slot.
template <typename Handle>
uint64_t vk_handle_bits(Handle handle) {
    if constexpr (sizeof(Handle) == sizeof(uint64_t)) {
        return __builtin_bit_cast(uint64_t, handle);
    } else {
        return reinterpret_cast<uintptr_t>(handle);
    }
}
