#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "abi/steam/codes.h"
#include "steam/retail_json/reader.h"
#include "tests/support/steam_memory/memory_image.h"

namespace {

/// The first two bytes choose the output's capacity; the rest is the memory image, with the value at its start.
constexpr size_t kCapacityBytes = 2;
constexpr uint32_t kMaxCapacity = 4096;

}  // namespace

// Any image gives JSON that fits and is terminated, or an empty text with a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kCapacityBytes) return 0;
    const uint32_t capacity = 2 + (data[0] | data[1] << 8) % kMaxCapacity;
    MemoryImage image({data + kCapacityBytes, size - kCapacityBytes});
    std::vector<char> out(capacity, '#');
    uint32_t length = 0;
    const int32_t result = zarn::steam::readRetailJsonValue(image, MemoryImage::kBase, out.data(), capacity, &length);
    if (std::memchr(out.data(), '\0', capacity) == nullptr) std::abort();
    if (length != std::strlen(out.data())) std::abort();
    if (result != ZARN_STEAM_OK && (length != 0 || out[0] != '\0')) std::abort();
    return 0;
}
