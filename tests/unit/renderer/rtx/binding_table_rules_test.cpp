/*
 * Covers the arithmetic behind a ray tracing shader binding table, on plain numbers and without a
 * device. Checked multiplication and alignment come first, then the layout built from a device's
 * handle size, alignments and largest stride, both accepted and refused. The last test compares
 * the descriptor pool sizes with the totals needed for two sets.
 */
#include "renderer/rtx/raytrace/binding_table_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace {

constexpr uint64_t kU64Max = std::numeric_limits<uint64_t>::max();

TEST(CheckedArithmetic, OverflowIsRefusedAndLeavesTheResult) {
    uint64_t out = 7;
    // 2^32 * (2^32 - 1) is 2^64 - 2^32 and still fits; the refused product below is exactly 2^64.
    // The 7 placed in out shows that a refusal writes nothing.
    EXPECT_TRUE(vk_rt_mul_u64(uint64_t(1) << 32, (uint64_t(1) << 32) - 1, &out));
    EXPECT_EQ(out, (uint64_t(1) << 32) * ((uint64_t(1) << 32) - 1));
    out = 7;
    EXPECT_FALSE(vk_rt_mul_u64(uint64_t(1) << 32, uint64_t(1) << 32, &out));
    EXPECT_EQ(out, 7u);
    // A zero factor must work too: an overflow check that divides the maximum by it would trap.
    EXPECT_TRUE(vk_rt_mul_u64(0, kU64Max, &out));
    EXPECT_EQ(out, 0u);

    EXPECT_TRUE(vk_rt_align_up64(100, 64, &out));
    EXPECT_EQ(out, 128u);
    // Alignment 0 means no constraint and returns the value as it is.
    EXPECT_TRUE(vk_rt_align_up64(100, 0, &out));
    EXPECT_EQ(out, 100u);
    // This is 2^64 - 64, already a multiple of 64. One more would round up to 2^64, which does not
    // fit, so the next call is refused.
    EXPECT_TRUE(vk_rt_align_up64(kU64Max - 63, 64, &out));
    EXPECT_EQ(out, kU64Max - 63);
    EXPECT_FALSE(vk_rt_align_up64(kU64Max - 62, 64, &out));
}

TEST(BindingTable, RegionsAndHandlesFollowTheDeviceAlignments) {
    struct Case {
        uint32_t size, alignment, base;
        std::array<uint64_t, kRtGroupCount> handles;
        uint64_t buffer_size;
    };
    // Worked for 8, 16, 64: the stride is 8 rounded up to 16. Raygen sits at 0, the two miss
    // records at 64 and 80, and the hit record moves from 96 to the next multiple of 64, 128. The
    // buffer ends at 128 + 16 = 144.
    constexpr Case kCases[] = {
        {32, 32, 64, {0, 64, 96, 128}, 160},
        // The software driver: handles of 32 bytes, aligned to 16, regions to 32.
        {32, 16, 32, {0, 32, 64, 96}, 128},
        // A handle smaller than its alignment takes a whole record.
        {8, 16, 64, {0, 64, 80, 128}, 144},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.size * 10000 + c.alignment * 100 + c.base);
        RtSbtLayout layout{};
        ASSERT_EQ(rtx_sbt_layout(c.size, c.alignment, c.base, 4096, &layout), RtSbtCheck::kOk);
        EXPECT_EQ(layout.handle_offsets, c.handles);
        EXPECT_EQ(layout.buffer_size, c.buffer_size);
        const uint64_t stride = layout.raygen.stride;
        EXPECT_EQ(layout.raygen.size, stride);
        EXPECT_EQ(layout.miss.offset, c.handles[kRtGroupRadianceMiss]);
        EXPECT_EQ(layout.miss.size, 2 * stride);
        EXPECT_EQ(layout.hit.offset, c.handles[kRtGroupHit]);
        EXPECT_EQ(layout.hit.size, stride);
        // Handle bytes count the handles tightly packed, without the stride's padding.
        EXPECT_EQ(layout.handle_bytes, uint64_t(c.size) * kRtGroupCount);
        for (const RtSbtRegion& region : {layout.raygen, layout.miss, layout.hit})
            EXPECT_EQ(region.offset % c.base, 0u);
    }
}

TEST(BindingTable, BadDeviceLayoutsAreRefused) {
    struct Case {
        uint32_t size, alignment, base, max_stride;
        RtSbtCheck check;
    };
    // 24 is no power of two. A base of 48 is neither a power of two nor a multiple of 32. A stride
    // of 64 exceeds the limit of 32. In the last case the size rounds up to 2^32, beyond any
    // 32-bit stride.
    constexpr Case kCases[] = {
        {0, 32, 64, 4096, RtSbtCheck::kInvalidHandleLayout},
        {32, 0, 64, 4096, RtSbtCheck::kInvalidHandleLayout},
        {32, 24, 64, 4096, RtSbtCheck::kInvalidHandleLayout},
        {32, 32, 0, 4096, RtSbtCheck::kInvalidHandleLayout},
        {32, 32, 48, 4096, RtSbtCheck::kUnsafe},
        {64, 32, 64, 32, RtSbtCheck::kUnsafe},
        {0x80000000u, 32, 64, 0xffffffffu, RtSbtCheck::kUnsafe},
        {0xfffffff0u, 0x80000000u, 64, 0xffffffffu, RtSbtCheck::kUnsafe},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.size << " " << c.alignment << " " << c.base << " " << c.max_stride);
        RtSbtLayout layout{};
        EXPECT_EQ(rtx_sbt_layout(c.size, c.alignment, c.base, c.max_stride, &layout), c.check);
    }
}

TEST(DescriptorLayout, PoolHoldsExactlyTwoSets) {
    const auto sizes = rtx_descriptor_pool_sizes();
    // Each total is twice what one set needs: 1, 3, 8 and the scene textures plus one.
    constexpr std::array<uint32_t, kRtPoolTypes.size()> kCounts = {2, 6, 16, 2 * (kRtSceneTextureCount + 1)};
    for (size_t i = 0; i < sizes.size(); ++i) {
        EXPECT_EQ(sizes[i].type, kRtPoolTypes[i]);
        EXPECT_EQ(sizes[i].descriptorCount, kCounts[i]);
    }
}

}  // namespace
