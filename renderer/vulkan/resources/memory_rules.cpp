/*
 * These functions work out answers for the memory and upload code from their arguments alone,
 * without calling Vulkan. Layout transitions are looked up in two tables, one for the layout an
 * image leaves and one for the layout it enters, because the same layout can need different
 * accesses on each side. The account functions are a pair: a release must repeat the size and
 * category of its allocation for the figures to return to where they were.
 */
#include "renderer/vulkan/resources/memory_rules.h"

#include <algorithm>

namespace {

constexpr VkDeviceSize kMegabyte = 1024 * 1024;
constexpr VkDeviceSize kSmallestStagingBuffer = 2 * kMegabyte;

// One table line: the accesses and pipeline stages that go with a layout on one side of a barrier.
struct LayoutRow {
    VkImageLayout layout;
    VkAccessFlags access;
    VkPipelineStageFlags stages;
};

constexpr VkPipelineStageFlags kFragmentTests =
    VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;

/// What the work before the barrier did to an image in each layout.
constexpr LayoutRow kAsSource[] = {
    {VK_IMAGE_LAYOUT_UNDEFINED, 0, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT},
    {VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
     VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, kFragmentTests},
    {VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL, VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT},
    {VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT},
    {VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_TRANSFER_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT},
    {VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT},
    {VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, 0, VK_PIPELINE_STAGE_TRANSFER_BIT},
};

/// What the work after the barrier will do to an image in each layout.
constexpr LayoutRow kAsDestination[] = {
    {VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT,
     VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT},
    // A pass that resumes the depth with LOAD reads it before it writes.
    {VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
     VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT | VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, kFragmentTests},
    {VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL, VK_ACCESS_SHADER_READ_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT},
    {VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_INPUT_ATTACHMENT_READ_BIT,
     VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT},
    {VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_ACCESS_TRANSFER_READ_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT},
    {VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT},
    {VK_IMAGE_LAYOUT_PRESENT_SRC_KHR, 0, VK_PIPELINE_STAGE_TRANSFER_BIT},
};

// Searches a table by its `layout` column. The tables differ in length, so the row count is
// deduced from the array.
template <size_t count>
vk_layout_access Find(const LayoutRow (&rows)[count], VkImageLayout layout) {
    const auto row = std::ranges::find(rows, layout, &LayoutRow::layout);
    // `known` is what tells a caller that the layout has no row. The stages still hold a valid,
    // widest mask instead of zero.
    if (row == std::end(rows)) return {false, 0, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT};
    return {true, row->access, row->stages};
}

size_t IndexOf(vk_memory_category category) { return static_cast<size_t>(category); }

// The figures are unsigned, so a plain subtraction of too large an amount would wrap to a huge
// number; this stops at 0.
void Shrink(VkDeviceSize& figure, VkDeviceSize by) { figure = figure > by ? figure - by : 0; }
void Shrink(uint32_t& count) {
    if (count) --count;
}

}  // namespace

// Vulkan lists memory types so that, among otherwise equal ones, the faster comes first, which
// makes the first match the one to take. With `type_bits` 0b1010, types 0 and 2 are skipped; if
// type 1 lacks a requested property and type 3 has them all, the result is 3.
int vk_pick_memory_type(const VkPhysicalDeviceMemoryProperties& memory, uint32_t type_bits,
                        VkMemoryPropertyFlags properties) {
    for (uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
        const bool allowed = (type_bits >> i) & 1;
        // The type may have more properties than requested. With `properties` 0 the first allowed
        // type is taken.
        if (allowed && (memory.memoryTypes[i].propertyFlags & properties) == properties) return int(i);
    }
    return -1;
}

void vk_account_allocation(vk_memory_account& account, VkDeviceSize size, vk_memory_category category) {
    account.live_bytes += size;
    // The peak is taken after the live figure has grown, so it includes this allocation. A release
    // leaves the peaks alone.
    account.peak_bytes = std::max(account.peak_bytes, account.live_bytes);
    ++account.live_allocations;
    account.peak_allocations = std::max(account.peak_allocations, account.live_allocations);
    const size_t index = IndexOf(category);
    // A category outside the arrays still counts in the totals but is kept from writing past their
    // end.
    if (index >= kMemoryCategoryCount) return;
    account.category_bytes[index] += size;
    ++account.category_allocations[index];
}

void vk_account_release(vk_memory_account& account, VkDeviceSize size, vk_memory_category category) {
    Shrink(account.live_bytes, size);
    Shrink(account.live_allocations);
    const size_t index = IndexOf(category);
    if (index >= kMemoryCategoryCount) return;
    Shrink(account.category_bytes[index], size);
    Shrink(account.category_allocations[index]);
}

VkDeviceSize vk_staging_buffer_size_for(VkDeviceSize requested) {
    const VkDeviceSize size = std::max(requested, kSmallestStagingBuffer);
    // Rounds up by adding one byte less than a MiB before the integer division. A request for 2.5
    // MiB becomes 3 MiB, exactly 2 MiB stays 2 MiB, and 0 has already been raised to 2 MiB.
    return (size + kMegabyte - 1) / kMegabyte * kMegabyte;
}

vk_layout_access vk_layout_source_access(VkImageLayout layout, VkPipelineStageFlags source_stage) {
    vk_layout_access found = Find(kAsSource, layout);
    // Only the stage is replaced; the access stays 0, since an undefined image has no contents to
    // make available. For other old layouts `source_stage` is ignored and the table's stages
    // stand.
    if (layout == VK_IMAGE_LAYOUT_UNDEFINED && source_stage) found.stages = source_stage;
    return found;
}

vk_layout_access vk_layout_destination_access(VkImageLayout layout) { return Find(kAsDestination, layout); }
