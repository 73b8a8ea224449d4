/*
 * Checks how a queue of item numbers becomes index ranges drawn in place, soft index copies and
 * packets, and which calls recording such a plan makes. A test builds an item list, reserves a
 * plan for the list's index total, and calls Plan with the queue and a sink. SoftCopies supplies
 * that sink: it moves no index data and only notes which items it was asked to copy and at what
 * offset. The test then reads the plan's ranges, packets and totals, or has Record turn the plan
 * into text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "renderer/vulkan/draw/world_plan.h"

namespace {

/// Items 1..n of one shader, laid out one after another in its index area.
std::vector<vk_world_item> ItemsOf(std::initializer_list<uint32_t> index_counts) {
    // The one blank entry takes number 0, so the first count becomes item 1. ItemsOf({10, 10,
    // 320}) gives items 1, 2 and 3, which start at indexes 0, 10 and 20.
    std::vector<vk_world_item> items(1);
    uint32_t first = 0;
    for (uint32_t count : index_counts) {
        items.push_back({first, first * 4, count, count});
        first += count;
    }
    return items;
}

/// Appends soft copies at increasing offsets and remembers them.
struct SoftCopies {
    uint32_t next = 4096;
    std::vector<uint32_t> copied_items;
    /// The items of each copy.
    std::vector<uint32_t> runs;
    // While this is set the sink answers UINT32_MAX, which tells the plan that there was no room,
    // and it notes nothing.
    bool full = false;

    // The callable keeps this object and the item list by reference, so both must outlive the Plan
    // call that uses it.
    vk_soft_index_sink Sink(const std::vector<vk_world_item>& items) {
        return [this, &items](std::span<const vk_world_item> run) {
            if (full) return UINT32_MAX;
            runs.push_back(uint32_t(run.size()));
            // The offset is taken before the run is added. An index counts as 4 bytes, so a run of
            // 30 at 4096 puts the next run at 4216.
            const uint32_t at = next;
            for (const vk_world_item& item : run) {
                // The item's number is its distance from the start of the list. This holds only
                // while the run is a view into that same list, not a copy of it.
                copied_items.push_back(uint32_t(&item - items.data()));
                next += item.index_count * 4;
            }
            return at;
        };
    }
};

// In item order the queue reads 1, 2, 4, 6, 7. Items 3 and 5 are not queued, which splits it into
// three runs.
TEST(VulkanWorldPlan, ShortRunsAreCopiedAndLongRunsDrawnInPlace) {
    // 1-2 is a run of 400 indexes, 4 a lone run of 30, 6-7 a run of 60.
    const std::vector<vk_world_item> items = ItemsOf({200, 200, 50, 30, 10, 30, 30});
    vk_world_plan plan;
    plan.Reserve(550);
    SoftCopies soft;
    std::vector<uint32_t> queue = {7, 4, 2, 6, 1};
    plan.Plan(queue, items, soft.Sink(items), true);

    ASSERT_EQ(plan.Ranges().size(), 1u);
    EXPECT_EQ(plan.Ranges()[0].first_index, 0u);
    EXPECT_EQ(plan.Ranges()[0].index_count, 400u);
    EXPECT_EQ(soft.copied_items, (std::vector<uint32_t>{4, 6, 7}));
    EXPECT_EQ(soft.runs, (std::vector<uint32_t>{1, 2}));
    // The two short runs are copied back to back, to 4096 and 4216, so one draw of 30 + 60 = 90
    // indexes covers both.
    EXPECT_EQ(plan.soft_offset(), 4096u);
    EXPECT_EQ(plan.soft_count(), 90u);

    ASSERT_EQ(plan.Packets().size(), 2u);
    EXPECT_EQ(plan.Packets()[0].kind, vk_packet_kind::kDeviceRanges);
    EXPECT_EQ(plan.Packets()[1].kind, vk_packet_kind::kSoftIndexes);
    EXPECT_EQ(plan.Packets()[1].index_count, 90u);

    const vk_plan_counters& totals = plan.Totals();
    EXPECT_EQ(totals.queued, 5u);
    EXPECT_EQ(totals.packets, 2u);
    // Both packets count here because Plan's last argument was true; the next test passes false
    // and finds 0.
    EXPECT_EQ(totals.opaque_recordable, 2u);
    EXPECT_EQ(totals.device_draws, 1u);
    EXPECT_EQ(totals.soft_draws, 1u);
    EXPECT_EQ(totals.indexes, 490u);
    EXPECT_EQ(totals.max_packet, 400u);
}

TEST(VulkanWorldPlan, ARangeSpansFromTheFirstItemToTheEndOfTheLast) {
    // Items 3, 4, 5 form one run; 3 and 5 alone form two.
    const std::vector<vk_world_item> items = ItemsOf({10, 10, 320, 5, 320});
    vk_world_plan plan;
    plan.Reserve(665);
    SoftCopies soft;

    std::vector<uint32_t> together = {5, 3, 4};
    plan.Plan(together, items, soft.Sink(items), false);
    ASSERT_EQ(plan.Ranges().size(), 1u);
    EXPECT_EQ(plan.Ranges()[0].first_index, 20u);
    // 320 + 5 + 320 = 645, starting after the 10 + 10 indexes of items 1 and 2. The short item 4
    // stays inside the range, as the run is measured as a whole.
    EXPECT_EQ(plan.Ranges()[0].index_count, 645u);

    std::vector<uint32_t> apart = {5, 3};
    // The same plan is used again. Finding two ranges, not three, shows that a new Plan call drops
    // the earlier result.
    plan.Plan(apart, items, soft.Sink(items), false);
    ASSERT_EQ(plan.Ranges().size(), 2u);
    // Item 5 starts after 20 + 320 + 5 = 345 indexes.
    EXPECT_EQ(plan.Ranges()[1].first_index, 345u);
    EXPECT_EQ(plan.Totals().opaque_recordable, 0u);
}

TEST(VulkanWorldPlan, PacketsHoldAtMostEightRanges) {
    // Ten runs of 320 indexes, each a lone item between skipped ones.
    std::vector<vk_world_item> items(1);
    std::vector<uint32_t> queue;
    for (uint32_t i = 0; i < 20; i++) {
        items.push_back({i * 320, 0, 320, 100});
        // Even i gives items 1, 3, 5 up to 19, so 320 unqueued indexes lie between neighbouring
        // runs and they cannot merge.
        if (i % 2 == 0) queue.push_back(i + 1);
    }
    vk_world_plan plan;
    plan.Reserve(20 * 320);
    SoftCopies soft;
    plan.Plan(queue, items, soft.Sink(items), false);
    ASSERT_EQ(plan.Packets().size(), 2u);
    EXPECT_EQ(plan.Packets()[0].range_count, 8u);
    // The second packet goes on in the same range list where the first one's eight ended.
    EXPECT_EQ(plan.Packets()[1].first_range, 8u);
    EXPECT_EQ(plan.Packets()[1].range_count, 2u);
    EXPECT_TRUE(soft.copied_items.empty());
}

TEST(VulkanWorldPlan, ASurfaceQueuedTwiceIsDrawnOnce) {
    const std::vector<vk_world_item> items = ItemsOf({10, 10});
    vk_world_plan plan;
    plan.Reserve(20);
    SoftCopies soft;
    std::vector<uint32_t> queue = {2, 1, 2};
    plan.Plan(queue, items, soft.Sink(items), false);
    EXPECT_EQ(soft.copied_items, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(plan.soft_count(), 20u);
    EXPECT_EQ(plan.Totals().queued, 2u);
}

TEST(VulkanWorldPlan, AQueueIsPutInOrderWithoutRepeatsHoweverWidelyItsItemsLie) {
    // Each item has one index, so a run here is at most three indexes long and reaches the sink,
    // whose notes then show the order in which the plan visited the items.
    const std::vector<vk_world_item> items(5001, {0, 0, 1, 1});
    struct Case {
        std::vector<uint32_t> queue, drawn;
    };
    const std::vector<Case> cases = {
        {{64, 63, 65, 1, 63, 128}, {1, 63, 64, 65, 128}},
        {{4500, 1, 4500}, {1, 4500}},
        {{2000, 3, 1}, {1, 3, 2000}},
        {{4097, 2, 3, 1}, {1, 2, 3, 4097}},
    };
    for (const Case& c : cases) {
        vk_world_plan plan;
        plan.Reserve(5000);
        SoftCopies soft;
        std::vector<uint32_t> queue = c.queue;
        plan.Plan(queue, items, soft.Sink(items), false);
        EXPECT_EQ(soft.copied_items, c.drawn);
        EXPECT_EQ(plan.Totals().queued, c.drawn.size());
        // The marks are cleared for the next batch.
        SoftCopies again;
        // A mark left over from the first queue would show up here as an item other than 5.
        std::vector<uint32_t> single = {5};
        plan.Plan(single, items, again.Sink(items), false);
        EXPECT_EQ(again.copied_items, (std::vector<uint32_t>{5}));
    }
}

TEST(VulkanWorldPlan, AFullGeometryBufferCopiesNothing) {
    const std::vector<vk_world_item> items = ItemsOf({10, 10});
    vk_world_plan plan;
    plan.Reserve(20);
    SoftCopies soft;
    soft.full = true;
    std::vector<uint32_t> queue = {1, 2};
    plan.Plan(queue, items, soft.Sink(items), false);
    // When the sink refuses the copy, the plan must leave out the soft packet altogether and not
    // draw from offset UINT32_MAX.
    EXPECT_TRUE(plan.Packets().empty());
    EXPECT_EQ(plan.soft_count(), 0u);
}

/// The calls a plan's recording makes, as text.
std::string Record(const vk_world_plan& plan) {
    std::string calls;
    const vk_plan_recorder recorder = {
        [&] { calls += "static "; },
        [&](uint32_t offset) { calls += "soft@" + std::to_string(offset) + " "; },
        [&](uint32_t count, uint32_t first) { calls += std::to_string(count) + "@" + std::to_string(first) + " "; },
    };
    vk_record_world_plan(plan, recorder);
    return calls;
}

TEST(VulkanWorldPlan, TheStaticIndexBufferIsBoundAgainAfterSoftIndexes) {
    // Runs: 1 long, 3 short, 5 long; ranges close a packet after 8, so force packets with many ranges.
    std::vector<vk_world_item> items(1);
    std::vector<uint32_t> queue;
    for (uint32_t i = 0; i < 9; i++) {
        items.push_back({i * 400, 0, 400, 10});
        queue.push_back(2 * i + 1);
        items.push_back({i * 400 + 400, 0, 0, 0});
    }
    vk_world_plan plan;
    plan.Reserve(9 * 400);
    SoftCopies soft;
    plan.Plan(queue, items, soft.Sink(items), false);
    // Two device packets in a row bind the static indexes once.
    const std::string calls = Record(plan);
    EXPECT_EQ(calls.find("static "), 0u);
    // The search starts at 1 to pass over the match at 0, so this proves there is no second bind.
    EXPECT_EQ(calls.find("static ", 1), std::string::npos);

    // A short run between: device, soft, device would bind static, soft, static. Packets are ordered device ranges
    // first, so a soft packet comes last within one plan.
    const std::vector<vk_world_item> mixed = ItemsOf({400, 10, 10});
    vk_world_plan second;
    second.Reserve(420);
    std::vector<uint32_t> both = {1, 3};
    second.Plan(both, mixed, soft.Sink(mixed), false);
    // The 10 copied indexes moved soft.next on by 40 bytes, so next - 40 is where the copy began.
    // Its draw starts at index 0, not at item 3's own 410, because the bound offset already points
    // at the copy.
    EXPECT_EQ(Record(second), "static 400@0 soft@" + std::to_string(soft.next - 40) + " 10@0 ");
}

}  // namespace
