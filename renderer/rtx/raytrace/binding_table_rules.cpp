#include "renderer/rtx/raytrace/binding_table_rules.h"

#include <limits>

namespace {

constexpr uint64_t kU64Max = std::numeric_limits<uint64_t>::max();
/// The handles of all groups are fetched into one temporary block, which must stay below 2 GiB.
constexpr uint64_t kHandleBlockLimit = uint64_t(1) << 31;

bool IsPowerOfTwo(uint64_t value) { return value && !(value & (value - 1)); }

bool AddU64(uint64_t a, uint64_t b, uint64_t* out) {
    if (a > kU64Max - b) return false;
    *out = a + b;
    return true;
}

}  // namespace

bool vk_rt_mul_u64(uint64_t a, uint64_t b, uint64_t* out) {
    if (a && b > kU64Max / a) return false;
    *out = a * b;
    return true;
}

bool vk_rt_align_up64(uint64_t value, uint64_t alignment, uint64_t* out) {
    if (!alignment) {
        *out = value;
        return true;
    }
    const uint64_t remainder = value % alignment;
    if (!remainder) {
        *out = value;
        return true;
    }
    return AddU64(value, alignment - remainder, out);
}

std::array<VkDescriptorPoolSize, kRtPoolTypes.size()> rtx_descriptor_pool_sizes() {
    std::array<VkDescriptorPoolSize, kRtPoolTypes.size()> sizes{};
    for (size_t i = 0; i < kRtPoolTypes.size(); ++i) {
        sizes[i].type = kRtPoolTypes[i];
        for (const RtBindingDesc& binding : kRtBindings)
            if (binding.type == kRtPoolTypes[i]) sizes[i].descriptorCount += binding.count * kRtDescriptorSets;
    }
    return sizes;
}

RtSbtCheck rtx_sbt_layout(uint32_t handle_size, uint32_t handle_alignment, uint32_t base_alignment, uint32_t max_stride,
                          RtSbtLayout* layout) {
    if (!handle_size || !IsPowerOfTwo(handle_alignment) || !base_alignment) return RtSbtCheck::kInvalidHandleLayout;
    if (!IsPowerOfTwo(base_alignment)) return RtSbtCheck::kUnsafe;

    uint64_t stride = 0, miss_offset = 0, miss_size = 0, miss_end = 0, hit_offset = 0, end = 0, handle_bytes = 0;
    const bool computable =
        vk_rt_align_up64(handle_size, handle_alignment, &stride) &&
        vk_rt_align_up64(stride, base_alignment, &miss_offset) && vk_rt_mul_u64(stride, 2, &miss_size) &&
        AddU64(miss_offset, miss_size, &miss_end) && vk_rt_align_up64(miss_end, base_alignment, &hit_offset) &&
        AddU64(hit_offset, stride, &end) && vk_rt_mul_u64(handle_size, kRtGroupCount, &handle_bytes);
    if (!computable || !stride || stride > std::numeric_limits<uint32_t>::max() || stride > max_stride ||
        !handle_bytes || handle_bytes >= kHandleBlockLimit)
        return RtSbtCheck::kUnsafe;

    layout->raygen = {0, stride, stride};
    layout->miss = {miss_offset, stride, miss_size};
    layout->hit = {hit_offset, stride, stride};
    layout->handle_offsets = {0, miss_offset, miss_offset + stride, hit_offset};
    layout->buffer_size = end;
    layout->handle_bytes = handle_bytes;
    return RtSbtCheck::kOk;
}
