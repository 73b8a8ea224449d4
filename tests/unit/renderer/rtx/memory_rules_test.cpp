/*
 * Checks the arithmetic behind staging buffers and image memory: buffer capacity, placement of
 * images in chunks, staging alignment and the size of the next texture chunk. The rules are
 * functions of their arguments, so sizes of many gigabytes can be tried without allocating
 * anything.
 */
#include "renderer/rtx/resources/memory_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr uint64_t kMiB = 1024 * 1024;
constexpr uint64_t kChunkSize = 32 * kMiB;

TEST(StagingCapacity, UploadBudgetAndWholeMebibytes) {
    struct Case {
        uint64_t size;
        int budget_mb;
        uint64_t capacity;
    };
    // The capacity covers the size and is at least 2 MiB, or the budget if that is smaller but not
    // zero, rounded up to whole mebibytes. Thus 100 KiB with a budget of 1 gives 1 MiB, and 3 MiB
    // + 1 byte gives 4 MiB.
    constexpr Case kCases[] = {
        {3 * kMiB, 96, 3 * kMiB},  {100 * 1024, 96, 2 * kMiB},  {100 * 1024, 1, kMiB},
        {100 * 1024, 0, 2 * kMiB}, {3 * kMiB + 1, 1, 4 * kMiB}, {0, 96, 2 * kMiB},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(rtx_staging_capacity(c.size, c.budget_mb), c.capacity);
    }
    EXPECT_EQ(rtx_texture_stream_budget_mb(false, 0), 96);
    EXPECT_EQ(rtx_texture_stream_budget_mb(true, 5000), 2048);
    EXPECT_EQ(rtx_texture_stream_budget_mb(true, -3), 0);
}

TEST(ImageChunks, PacksAlignedImagesInTheFirstChunkWithRoom) {
    // Each chunk is a memory type and the bytes already used. The first has only 100 bytes left,
    // so the image goes to the second, where 1000 rounds up to 1024 for the 256-byte alignment.
    const std::vector<rtx_image_chunk> chunks = {{0, kChunkSize - 100}, {0, 1000}};
    const rtx_chunk_placement placed = rtx_place_image(chunks, 4096, 256, 0b1, kChunkSize);
    EXPECT_EQ(placed.outcome, rtx_chunk_placement::kFits);
    EXPECT_EQ(placed.chunk, 1);
    EXPECT_EQ(placed.offset, 1024u);
}

TEST(ImageChunks, SkipsChunksOfAMemoryTypeTheImageCannotUse) {
    const std::vector<rtx_image_chunk> chunks = {{2, 0}, {3, 0}};
    const rtx_chunk_placement placed = rtx_place_image(chunks, 4096, 256, 1u << 3, kChunkSize);
    EXPECT_EQ(placed.chunk, 1);
    // Neither chunk is of type 1, so the answer is a new chunk, whose index is the current number
    // of chunks.
    const rtx_chunk_placement opened = rtx_place_image(chunks, 4096, 256, 1u << 1, kChunkSize);
    EXPECT_EQ(opened.outcome, rtx_chunk_placement::kNewChunk);
    EXPECT_EQ(opened.chunk, 2);
    EXPECT_EQ(opened.offset, 0u);
}

TEST(ImageChunks, RefusesImagesThatCannotBePlaced) {
    EXPECT_EQ(rtx_place_image({}, kChunkSize + 1, 256, ~0u, kChunkSize).outcome, rtx_chunk_placement::kTooLarge);
    // Refused even though the 8 GiB chunk would hold it: 4 GiB is the first size that does not fit
    // in 32 bits.
    EXPECT_EQ(rtx_place_image({}, uint64_t(1) << 32, 256, ~0u, uint64_t(1) << 33).outcome,
              rtx_chunk_placement::kTooLarge);
    const std::vector<rtx_image_chunk> full(kMaxImageChunks, rtx_image_chunk{0, kChunkSize});
    EXPECT_EQ(rtx_place_image(full, 1, 1, ~0u, kChunkSize).outcome, rtx_chunk_placement::kNoChunkLeft);
    // An image of exactly the chunk size is still accepted, so the limit is inclusive.
    EXPECT_EQ(rtx_place_image({}, kChunkSize, 256, ~0u, kChunkSize).outcome, rtx_chunk_placement::kNewChunk);
}

}  // namespace

namespace {

TEST(ImageUpload, StagingOffsetsStayWholeTexelsAndWords) {
    // A 1x1 image of 2-byte texels leaves the fill at 2; a following 4- or 8-byte upload must not start there.
    struct Case {
        uint64_t offset, aligned;
    };
    // Offsets round up to a multiple of 16, and one already on a multiple stays put.
    constexpr Case kCases[] = {{0, 0}, {2, 16}, {6, 16}, {16, 16}, {17, 32}, {40, 48}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(rtx_align_staging_offset(c.offset), c.aligned);
        for (const uint64_t texel : {1u, 2u, 4u, 8u}) EXPECT_EQ(rtx_align_staging_offset(c.offset) % texel, 0u);
    }
}

TEST(TextureChunks, NextSizeFollowsTheLevelsUse) {
    EXPECT_EQ(rtx_next_texture_chunk_size(2, 0, kChunkSize), 64 * kMiB);
    // This pair brackets the threshold: 45 percent of 64 MiB is 30198988.8 bytes. Below it the
    // size halves to 32 MiB, above it the size is kept.
    EXPECT_EQ(rtx_next_texture_chunk_size(1, 30198988, 64 * kMiB), kChunkSize);
    EXPECT_EQ(rtx_next_texture_chunk_size(1, 30198989, 64 * kMiB), 64 * kMiB);
    EXPECT_EQ(rtx_next_texture_chunk_size(0, 0, 64 * kMiB), 64 * kMiB);
}

}  // namespace
