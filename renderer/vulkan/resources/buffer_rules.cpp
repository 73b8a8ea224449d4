/*
 * Sizes geometry buffers in powers of two and decides whether an index run still fits.
 */
#include "renderer/vulkan/resources/buffer_rules.h"

#include <bit>

VkDeviceSize vk_power_of_two_at_least(VkDeviceSize size) { return size <= 1 ? 1 : std::bit_ceil(size); }

vk_append_place vk_plan_append(VkDeviceSize offset, uint32_t count, VkDeviceSize buffer_size) {
    const uint64_t end = offset + uint64_t(count) * sizeof(uint32_t);
    if (end <= buffer_size && end <= UINT32_MAX) return {true, end, 0};
    // A run ending at 5000 asks for 8192.
    return {false, 0, vk_power_of_two_at_least(end)};
}
