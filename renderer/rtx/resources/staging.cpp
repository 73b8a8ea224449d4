#include "renderer/rtx/resources/staging.h"

#include <algorithm>
#include <array>

#include "renderer/common/engine/services.h"
#include "renderer/rtx/resources/memory_rules.h"
#include "renderer/rtx/settings/rt_setting.h"

namespace {

constexpr const char* kTextureStreamBudget = "rtx_rt_texture_stream_budget_mb";
constexpr uint64_t kKilobyte = 1024;

}  // namespace

int vk_rt_texture_stream_budget_mb() {
    // Without the setting the budget is its default, as the rule gives it for a setting that was never made.
    const int unregistered = rtx_texture_stream_budget_mb(false, 0);
    return rtx_texture_stream_budget_mb(true, rtx_setting_int(kTextureStreamBudget, unregistered));
}

VkDeviceSize rtx_staging_buffer_size(VkDeviceSize requested) {
    return rtx_staging_capacity(requested, vk_rt_texture_stream_budget_mb());
}

VkDeviceSize rtx_next_image_chunk_size(uint32_t chunks_used, VkDeviceSize first_chunk_used, VkDeviceSize current) {
    return rtx_next_texture_chunk_size(chunks_used, first_chunk_used, current);
}

vk_chunk_place rtx_place_image_in_chunks(std::span<const vk_image_chunk> chunks, uint32_t memory_type,
                                         const VkMemoryRequirements& requirements, VkDeviceSize chunk_size) {
    std::array<rtx_image_chunk, kMaxImageChunks> held{};
    const size_t count = std::min(chunks.size(), held.size());
    for (size_t i = 0; i < count; ++i) held[i] = {chunks[i].allocation.memory_type, chunks[i].used};
    // The type the back end chose for this image is the one a new chunk gets, so only it is allowed here.
    const rtx_chunk_placement placed = rtx_place_image(std::span(held.data(), count), requirements.size,
                                                       requirements.alignment, 1u << memory_type, chunk_size);
    switch (placed.outcome) {
        case rtx_chunk_placement::kTooLarge:
            R_Fatal("Vulkan: could not allocate memory, image is too large (%ikbytes).",
                    int(requirements.size / kKilobyte));
        case rtx_chunk_placement::kNoChunkLeft: R_Fatal("Vulkan: image chunk limit has been reached");
        case rtx_chunk_placement::kFits:
        case rtx_chunk_placement::kNewChunk: break;
    }
    return {uint32_t(placed.chunk), placed.offset};
}
