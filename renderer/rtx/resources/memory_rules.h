#pragma once

#include <cstdint>
#include <span>

#include "renderer/vulkan/api/vulkan.h"
#include "renderer/vulkan/resources/textures.h"

// How the module sizes its staging buffer and places texture images in its image memory chunks.

/// The staging buffer's capacity for an upload of `size` bytes: at least the upload, and otherwise the smaller of
/// 2 MiB and the texture stream budget (no limit from a budget of 0), in whole MiB.
uint64_t rtx_staging_capacity(uint64_t size, int budget_mb);

/// The budget setting as the staging buffer reads it.
int rtx_texture_stream_budget_mb(bool registered, int setting);

/// One block of device memory that images are packed into.
struct rtx_image_chunk {
    /// The memory type the chunk was allocated from.
    uint32_t memory_type;
    uint64_t used;
};

/// Where an image goes.
struct rtx_chunk_placement {
    enum Outcome { kFits, kNewChunk, kTooLarge, kNoChunkLeft } outcome;
    /// The chunk that takes the image, and the offset it is bound at.
    int chunk;
    uint64_t offset;
};
/// Finds room for an image of `size` bytes, aligned, in a chunk whose memory type the image allows; a new chunk
/// is opened when none has room. Chunks never exceed `chunk_size` nor 32 bits.
rtx_chunk_placement rtx_place_image(std::span<const rtx_image_chunk> chunks, uint64_t size, uint64_t alignment,
                                    uint32_t type_mask, uint64_t chunk_size);

/// Where the next upload starts in the staging buffer: a copy's buffer offset must be a multiple of 4 and of the
/// texel size, which is at most 8 bytes.
uint64_t rtx_align_staging_offset(uint64_t offset);

/// The size of the texture chunks after a level is released, from how the chunks were used during it.
uint64_t rtx_next_texture_chunk_size(uint32_t chunks_used, uint64_t first_chunk_used, uint64_t current_size);
