#include <cstring>

#include "renderer/vulkan/pipelines/pipeline_cache.h"

namespace {

/// The device that the fuzzed file is checked against; the fuzzer finds its words in the seeds' headers.
constexpr vk_pipeline_cache_identity kDevice = {
    0x10005, 0, 1, {0x6c, 0x76, 0x70, 0x20, 0x63, 0x61, 0x63, 0x68, 0x65, 0x20, 0x69, 0x64, 0x65, 0x6e, 0x74, 0x2e}};

}  // namespace

// A pipeline cache file from the player's cache folder is handed to the driver only when its header fits this
// device; any bytes are either refused or fit, and no byte past the file is read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vk_pipeline_cache_data_fits(data, size, kDevice);
    vk_pipeline_cache_identity fromFile = kDevice;
    if (size >= sizeof fromFile.uuid) std::memcpy(fromFile.uuid, data, sizeof fromFile.uuid);
    char name[kPipelineCacheNameSize];
    vk_pipeline_cache_file_name(fromFile, name);
    return 0;
}
