/*
 * Memory is scarce at 96 MiB available or less; an unknown amount counts as enough.
 */
#include "engine/platform/system.h"
#include "engine/platform/system/native.h"

namespace {

constexpr uint64_t kScarceMemory = 96 << 20;

}  // namespace

bool Sys_MemoryIsScarce() {
    const std::optional<uint64_t> available = Native_AvailableMemory();
    return available && *available <= kScarceMemory;
}
