#include "renderer/rtx/resources/memory_rules.h"

#include <gtest/gtest.h>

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
    const rtx_chunk_placement opened = rtx_place_image(chunks, 4096, 256, 1u << 1, kChunkSize);
    EXPECT_EQ(opened.outcome, rtx_chunk_placement::kNewChunk);
    EXPECT_EQ(opened.chunk, 2);
    EXPECT_EQ(opened.offset, 0u);
}

TEST(ImageChunks, RefusesImagesThatCannotBePlaced) {
    EXPECT_EQ(rtx_place_image({}, kChunkSize + 1, 256, ~0u, kChunkSize).outcome, rtx_chunk_placement::kTooLarge);
    EXPECT_EQ(rtx_place_image({}, uint64_t(1) << 32, 256, ~0u, uint64_t(1) << 33).outcome,
              rtx_chunk_placement::kTooLarge);
    const std::vector<rtx_image_chunk> full(kMaxImageChunks, rtx_image_chunk{0, kChunkSize});
    EXPECT_EQ(rtx_place_image(full, 1, 1, ~0u, kChunkSize).outcome, rtx_chunk_placement::kNoChunkLeft);
    EXPECT_EQ(rtx_place_image({}, kChunkSize, 256, ~0u, kChunkSize).outcome, rtx_chunk_placement::kNewChunk);
}

}  // namespace
