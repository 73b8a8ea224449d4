/*
 * Builds the cache file's name from a device identity and checks that cache bytes begin with a
 * header for that same device. The driver version appears only in the name, as the header has no
 * field for it.
 */
#include <cstring>

#include "base/text/format.h"
#include "renderer/vulkan/pipelines/pipeline_cache.h"

namespace {

constexpr uint32_t kFnvOffsetBasis = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;
/// Length, version, vendor, device and the cache's UUID.
constexpr uint32_t kHeaderSize = 4 * sizeof(uint32_t) + VK_UUID_SIZE;

// Unsigned overflow wraps, as the 32-bit FNV-1a hash expects.
uint32_t Fnv1a(const uint8_t* bytes, size_t size) {
    uint32_t hash = kFnvOffsetBasis;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * kFnvPrime;
    return hash;
}

// Joining single bytes works at any alignment and host byte order: 20 00 00 00 reads as 32.
uint32_t LittleWord(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

}  // namespace

void vk_pipeline_cache_file_name(const vk_pipeline_cache_identity& identity, char (&name)[kPipelineCacheNameSize]) {
    // The name always takes 50 characters and a terminator, within the 64 available.
    B_Format(name, "cache/vkpc_%08x_%08x_%08x_%08x.bin", identity.vendor_id, identity.device_id,
             identity.driver_version, Fnv1a(identity.uuid, VK_UUID_SIZE));
}

bool vk_pipeline_cache_data_fits(const uint8_t* data, size_t size, const vk_pipeline_cache_identity& identity) {
    // This must precede the reads below, which touch the first 32 bytes.
    if (size > kMaxPipelineCacheBytes || size < kHeaderSize) return false;
    enum { kLength = 0, kVersion = 4, kVendor = 8, kDevice = 12, kUuid = 16 };
    const uint32_t length = LittleWord(data + kLength);
    if (length < kHeaderSize || length > size) return false;
    if (LittleWord(data + kVersion) != VK_PIPELINE_CACHE_HEADER_VERSION_ONE) return false;
    if (LittleWord(data + kVendor) != identity.vendor_id || LittleWord(data + kDevice) != identity.device_id) {
        return false;
    }
    return std::memcmp(data + kUuid, identity.uuid, VK_UUID_SIZE) == 0;
}
