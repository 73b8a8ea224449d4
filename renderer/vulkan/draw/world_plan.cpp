/*
 * Turns a batch's queue of world item numbers into few indexed draws and issues them through
 * callbacks. Planning sorts the queue and joins consecutive items into runs: long runs become
 * ranges of the static indexes, while short ones are copied through a callback and drawn together.
 * The ranges are then grouped into packets, which the recording function walks. Reserve has to
 * come before Plan, which otherwise leaves an empty plan. Each Plan replaces the ranges and
 * packets of the one before, while the totals keep adding up.
 */
#include "renderer/vulkan/draw/world_plan.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

constexpr uint32_t kNoOffset = UINT32_MAX;
constexpr uint32_t kBitsPerMark = 64;
/// Marking pays while the span to read back is not much wider than the queue; else the queue is sorted.
constexpr size_t kMostMarkedSpanPerItem = 16;

/// Every range holds at least the minimum, so this many suffice for any batch, with one for the soft packet.
size_t PlanCapacity(uint32_t index_total) { return index_total / kDeviceRangeMinIndexes + 2; }

}  // namespace

void vk_world_plan::Reserve(uint32_t index_total) {
    // Both arrays get their full size here, so adding a range or packet later writes into place
    // and allocates nothing.
    ranges_.assign(PlanCapacity(index_total), {});
    packets_.assign(PlanCapacity(index_total), {});
    range_count_ = packet_count_ = 0;
    soft_offset_ = soft_count_ = 0;
    totals_ = {};
}

void vk_world_plan::Plan(std::span<uint32_t> queue, std::span<const vk_world_item> items,
                         const vk_soft_index_sink& copy_soft, bool opaque_main_pass) {
    range_count_ = packet_count_ = 0;
    soft_offset_ = soft_count_ = 0;
    if (packets_.empty()) return;
    // A surface queued twice is drawn once.
    const std::span<const uint32_t> ordered = SortAndDropRepeats(queue);
    // Needs ascending numbers without repeats: a run is found by comparing each number with the
    // one before it.
    CollectRuns(ordered, items, copy_soft);
    PlanPackets(opaque_main_pass);
    totals_.queued += uint32_t(ordered.size());
}

std::span<const uint32_t> vk_world_plan::SortAndDropRepeats(std::span<uint32_t> queue) {
    if (queue.empty()) return queue;
    const auto [lowest, highest] = std::minmax_element(queue.begin(), queue.end());
    const uint32_t first = *lowest;
    // Widened before the one is added, so that the largest possible difference does not wrap to
    // zero.
    const size_t span = size_t(*highest - first) + 1;
    // A batch's surfaces are one shader's, whose items are numbered in a row: their marks read back in order.
    if (span > kMarkWords * kBitsPerMark || span > kMostMarkedSpanPerItem * queue.size()) {
        std::sort(queue.begin(), queue.end());
        return queue.first(size_t(std::unique(queue.begin(), queue.end()) - queue.begin()));
    }
    // Bits count from the lowest item: a queue of 7, 5, 7 has first 5 and sets bits 2, 0 and 2,
    // which read back as 5 and 7.
    for (const uint32_t item : queue) {
        const uint32_t bit = item - first;
        marks_[bit / kBitsPerMark] |= uint64_t{1} << (bit % kBitsPerMark);
    }
    size_t kept = 0;
    for (size_t word = 0; word * kBitsPerMark < span; word++) {
        // Taking each word out leaves zero behind, which the next batch relies on, as marks are
        // only ever added to. Clearing the lowest set bit on each step yields the items in
        // ascending order.
        for (uint64_t bits = std::exchange(marks_[word], 0); bits; bits &= bits - 1) {
            queue[kept++] = first + uint32_t(word * kBitsPerMark) + uint32_t(std::countr_zero(bits));
        }
    }
    return queue.first(kept);
}

void vk_world_plan::CollectRuns(std::span<const uint32_t> queue, std::span<const vk_world_item> items,
                                const vk_soft_index_sink& copy_soft) {
    for (size_t start = 0; start < queue.size();) {
        size_t end = start + 1;
        // A queue of 4, 5, 6, 9 gives the runs 4 to 6 and 9 alone.
        uint32_t run_indexes = items[queue[start]].index_count;
        while (end < queue.size() && queue[end] == queue[end - 1] + 1) run_indexes += items[queue[end++]].index_count;

        if (run_indexes >= kDeviceRangeMinIndexes) {
            const vk_world_item& first = items[queue[start]];
            const vk_world_item& last = items[queue[end - 1]];
            // One range spans the whole run, which holds only because consecutive items of a
            // shader have their indexes end to end.
            AddRange(first.first_index, last.first_index + last.index_count - first.first_index);
        } else {
            // The numbers in a run are consecutive, so its items are also one block of the item
            // array.
            AddSoftIndexes(items.subspan(queue[start], end - start), run_indexes, copy_soft);
        }
        start = end;
    }
}

void vk_world_plan::AddRange(uint32_t first_index, uint32_t index_count) {
    if (range_count_ == ranges_.size()) return;
    ranges_[range_count_++] = {first_index, index_count};
}

void vk_world_plan::AddSoftIndexes(std::span<const vk_world_item> run, uint32_t index_count,
                                   const vk_soft_index_sink& copy_soft) {
    const uint32_t offset = copy_soft(run);
    // A run that could not be copied is left out of the count. If it was the first, the next
    // successful copy sets the offset.
    if (offset == kNoOffset) return;
    // Only the first offset is kept, since one draw covers all the short runs. The sink therefore
    // has to append each run directly behind the last.
    if (soft_count_ == 0) soft_offset_ = offset;
    soft_count_ += index_count;
}

void vk_world_plan::PlanPackets(bool opaque_main_pass) {
    uint32_t first = 0, count = 0, indexes = 0;
    for (uint32_t i = 0; i < range_count_; i++) {
        if (count > kPacketMaxRanges || indexes > kPacketMaxIndexes) {
            AddPacket(vk_packet_kind::kDeviceRanges, first, count, indexes);
            first = i;
            count = indexes = 0;
        }
        // Ranges are counted in order, so a packet can name its own by a first position and a
        // count.
        count++;
        indexes += ranges_[i].index_count;
    }
    if (count) AddPacket(vk_packet_kind::kDeviceRanges, first, count, indexes);
    if (soft_count_) AddPacket(vk_packet_kind::kSoftIndexes, 0, 1, soft_count_);

    totals_.packets += uint32_t(packet_count_);
    if (opaque_main_pass) totals_.opaque_recordable += uint32_t(packet_count_);
    totals_.device_draws += uint32_t(range_count_);
    // However many short runs were copied, they make one draw.
    if (soft_count_) totals_.soft_draws++;
    for (const vk_plan_packet& packet : Packets()) {
        totals_.indexes += packet.index_count;
        totals_.max_packet = std::max(totals_.max_packet, packet.index_count);
    }
}

void vk_world_plan::AddPacket(vk_packet_kind kind, uint32_t first, uint32_t count, uint32_t indexes) {
    if (packet_count_ < packets_.size()) {
        packets_[packet_count_++] = {kind, first, count, indexes};
        return;
    }
    totals_.packet_overflows++;
    // Plan returns early when there is no packet storage, so a full array has a last packet. Range
    // packets arrive in order, so one starting at 10 with 4 ranges can take the next 3 and cover
    // 10 to 16. A packet of another kind cannot be merged and is dropped.
    vk_plan_packet& last = packets_[packet_count_ - 1];
    if (last.kind != kind) return;
    last.range_count += count;
    last.index_count += indexes;
}

void vk_record_world_plan(const vk_world_plan& plan, const vk_plan_recorder& recorder) {
    // Spares binding the static indexes again for each packet of ranges that follows another.
    bool static_indexes_bound = false;
    for (const vk_plan_packet& packet : plan.Packets()) {
        switch (packet.kind) {
            case vk_packet_kind::kDeviceRanges:
                if (!static_indexes_bound) {
                    recorder.bind_static_indexes();
                    static_indexes_bound = true;
                }
                for (const vk_device_range& range : plan.Ranges().subspan(packet.first_range, packet.range_count)) {
                    recorder.draw(range.index_count, range.first_index);
                }
                break;
            case vk_packet_kind::kSoftIndexes:
                recorder.bind_soft_indexes(plan.soft_offset());
                // Starts at index 0 because the binding already points at the first copied index.
                recorder.draw(plan.soft_count(), 0);
                // The copied indexes have replaced the static ones, so a later packet of ranges
                // must bind again.
                static_indexes_bound = false;
                break;
        }
    }
}
