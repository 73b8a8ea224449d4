#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// How a batch of queued static world surfaces becomes draws. Consecutive surfaces of a shader lie next to each
// other in its index area, so a run of them is one draw straight from the static buffer when it is long enough;
// shorter runs are copied into the frame's geometry buffer and drawn together. The draws are grouped in packets.

/// A run of this many indexes or more is drawn from the static index area.
constexpr uint32_t kDeviceRangeMinIndexes = 320;
/// A packet is closed before a range is added to it once it holds more than this many ranges or indexes.
constexpr uint32_t kPacketMaxRanges = 7;
constexpr uint32_t kPacketMaxIndexes = 5119;

/// One static surface: item numbers start at 1, and 0 marks a surface that is not static.
struct vk_world_item {
    /// In its shader's index area, counted from the area's start.
    uint32_t first_index;
    /// Byte offset of its indexes in the builder's copy of all indexes.
    uint32_t copy_offset;
    uint32_t index_count;
    uint32_t vertex_count;
};

/// Indexes drawn straight from the static index area.
struct vk_device_range {
    uint32_t first_index;
    uint32_t index_count;
};

enum class vk_packet_kind : uint32_t { kDeviceRanges = 0, kSoftIndexes = 1 };

struct vk_plan_packet {
    vk_packet_kind kind;
    uint32_t first_range;
    uint32_t range_count;
    uint32_t index_count;
};

/// The counters the Vulkan information report prints.
struct vk_plan_counters {
    uint32_t queued;
    uint32_t packets;
    uint32_t opaque_recordable;
    uint32_t device_draws;
    uint32_t soft_draws;
    uint32_t indexes;
    uint32_t max_packet;
    uint32_t packet_overflows;
};

/// Copies a short run's indexes into the frame's geometry buffer: the offset they went to, or UINT32_MAX when the
/// buffer is full (it grows at the end of the frame, which is then dropped). The items of a run are consecutive, and
/// so are their indexes in the builder's copy.
using vk_soft_index_sink = std::function<uint32_t(std::span<const vk_world_item> run)>;

/// The plan of the batch being drawn. Its storage is sized once, when the world buffer is built.
class vk_world_plan {
public:
    /// Room for a world of so many static indexes; clears the statistics.
    void Reserve(uint32_t index_total);
    /// Of the batch just planned.
    std::span<const vk_plan_packet> Packets() const { return {packets_.data(), packet_count_}; }
    std::span<const vk_device_range> Ranges() const { return {ranges_.data(), range_count_}; }
    /// The copied indexes of the short runs.
    uint32_t soft_offset() const { return soft_offset_; }
    uint32_t soft_count() const { return soft_count_; }
    bool empty() const { return packets_.empty(); }

    /// Plans a batch. `queue` holds item numbers in any order and is sorted; `items` is the item table, entry 0
    /// unused. `opaque_main_pass` counts the packets as recordable ahead of time.
    void Plan(std::span<uint32_t> queue, std::span<const vk_world_item> items, const vk_soft_index_sink& copy_soft,
              bool opaque_main_pass);

    /// Totals over the frame, started again by ResetTotals.
    const vk_plan_counters& Totals() const { return totals_; }
    void ResetTotals() { totals_ = {}; }

private:
    /// Bits of the item numbers a batch spans, marked to put its queue in order.
    static constexpr size_t kMarkWords = 64;

    /// Puts the queue in order and drops repeats; the items it keeps.
    std::span<const uint32_t> SortAndDropRepeats(std::span<uint32_t> queue);
    void CollectRuns(std::span<const uint32_t> queue, std::span<const vk_world_item> items,
                     const vk_soft_index_sink& copy_soft);
    void AddRange(uint32_t first_index, uint32_t index_count);
    void AddSoftIndexes(std::span<const vk_world_item> run, uint32_t index_count, const vk_soft_index_sink& copy_soft);
    void PlanPackets(bool opaque_main_pass);
    void AddPacket(vk_packet_kind kind, uint32_t first, uint32_t count, uint32_t indexes);

    std::array<uint64_t, kMarkWords> marks_{};
    std::vector<vk_device_range> ranges_;
    std::vector<vk_plan_packet> packets_;
    size_t range_count_ = 0;
    size_t packet_count_ = 0;
    uint32_t soft_offset_ = 0;
    uint32_t soft_count_ = 0;
    vk_plan_counters totals_{};
};

/// What drawing a plan does to the command buffer, in order.
struct vk_plan_recorder {
    /// The static world buffer as the index buffer, at the shader's index area.
    std::function<void()> bind_static_indexes;
    /// The frame's geometry buffer as the index buffer, at this offset.
    std::function<void(uint32_t offset)> bind_soft_indexes;
    std::function<void(uint32_t count, uint32_t first_index)> draw;
};

/// Records the plan's draws. They all use the vertex bindings of the stage, with vertex offset 0: the indexes of a
/// shader's area and their copies count from the start of that shader's vertex arrays.
void vk_record_world_plan(const vk_world_plan& plan, const vk_plan_recorder& recorder);
