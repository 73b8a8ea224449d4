#include "renderer/rtx/resources/memory_rules.h"

#include <algorithm>

namespace {

constexpr uint64_t kMebibyte = 1024 * 1024;
/// The staging buffer is never made smaller than this, budget allowing.
constexpr uint64_t kLeastStagingBytes = 2 * kMebibyte;
constexpr int kMaxBudgetMb = 2048;
constexpr int kDefaultBudgetMb = 96;
constexpr uint64_t kChunkOffsetLimit = uint64_t(UINT32_MAX) + 1;

uint64_t RoundUp(uint64_t value, uint64_t multiple) {
    return multiple ? (value + multiple - 1) / multiple * multiple : value;
}

/// The texture chunk sizes a level's use leads to.
constexpr uint64_t kSmallChunkBytes = 32 * kMebibyte;
constexpr uint64_t kLargeChunkBytes = 64 * kMebibyte;
/// Nine tenths of the small chunk: a level that filled less stays with small chunks.
constexpr uint64_t kSmallChunkFill = (kSmallChunkBytes * 9 + 9) / 10;
/// Buffer offsets of image copies: a multiple of a word and of every texel size.
constexpr uint64_t kCopyOffsetAlignment = 16;

bool TypeAllowed(uint32_t type_mask, uint32_t memory_type) {
    return memory_type < 32 && (type_mask >> memory_type) & 1;
}

}  // namespace

int rtx_texture_stream_budget_mb(bool registered, int setting) {
    return registered ? std::clamp(setting, 0, kMaxBudgetMb) : kDefaultBudgetMb;
}

uint64_t rtx_staging_capacity(uint64_t size, int budget_mb) {
    uint64_t capacity = std::max(size, kLeastStagingBytes);
    const uint64_t budget = uint64_t(budget_mb) * kMebibyte;
    if (budget) capacity = std::min(capacity, std::max(size, budget));
    return RoundUp(capacity, kMebibyte);
}

rtx_chunk_placement rtx_place_image(std::span<const rtx_image_chunk> chunks, uint64_t size, uint64_t alignment,
                                    uint32_t type_mask, uint64_t chunk_size) {
    if (size >= kChunkOffsetLimit || size > chunk_size) return {rtx_chunk_placement::kTooLarge, -1, 0};
    for (size_t i = 0; i < chunks.size(); ++i) {
        // A chunk keeps the type of the image that opened it; an image that cannot live there goes elsewhere.
        if (!TypeAllowed(type_mask, chunks[i].memory_type)) continue;
        const uint64_t end = RoundUp(chunks[i].used, alignment) + size;
        if (end < kChunkOffsetLimit && end <= chunk_size) {
            return {rtx_chunk_placement::kFits, int(i), end - size};
        }
    }
    if (chunks.size() >= kMaxImageChunks) return {rtx_chunk_placement::kNoChunkLeft, -1, 0};
    return {rtx_chunk_placement::kNewChunk, int(chunks.size()), 0};
}

uint64_t rtx_align_staging_offset(uint64_t offset) { return RoundUp(offset, kCopyOffsetAlignment); }

uint64_t rtx_next_texture_chunk_size(uint32_t chunks_used, uint64_t first_chunk_used, uint64_t current_size) {
    if (chunks_used > 1) return kLargeChunkBytes;
    if (chunks_used == 1 && first_chunk_used < kSmallChunkFill) return kSmallChunkBytes;
    return current_size;
}
