#include "renderer/rtx/raytrace/upload_rules.h"

#include <algorithm>

#include "renderer/rtx/raytrace/binding_table_rules.h"

RtUploadCheck rtx_upload_range(uint64_t length, uint64_t buffer_size, uint64_t allocation_size, uint64_t atom,
                               uint64_t* range) {
    if (buffer_size < length) return RtUploadCheck::kExceedsBuffer;
    if (allocation_size < length) return RtUploadCheck::kAllocationTooSmall;
    uint64_t rounded = allocation_size;
    // A length that cannot be rounded without overflow maps the whole allocation, which holds it.
    if (vk_rt_align_up64(length, std::max<uint64_t>(atom, 1), &rounded)) rounded = std::min(rounded, allocation_size);
    *range = rounded;
    return RtUploadCheck::kOk;
}
