#include "renderer/rtx/resources/staging.h"

#include "renderer/rtx/resources/memory_rules.h"
#include "renderer/rtx/settings/rt_setting.h"

namespace {

constexpr const char* kTextureStreamBudget = "rtx_rt_texture_stream_budget_mb";

}  // namespace

int rtx_texture_stream_budget() {
    // Without the setting the budget is its default, as the rule gives it for a setting that was never made.
    const int unregistered = rtx_texture_stream_budget_mb(false, 0);
    return rtx_texture_stream_budget_mb(true, rtx_setting_int(kTextureStreamBudget, unregistered));
}

VkDeviceSize rtx_staging_buffer_size(VkDeviceSize requested) {
    return rtx_staging_capacity(requested, rtx_texture_stream_budget());
}

VkDeviceSize rtx_next_image_chunk_size(uint32_t chunks_used, VkDeviceSize first_chunk_used, VkDeviceSize current) {
    return rtx_next_texture_chunk_size(chunks_used, first_chunk_used, current);
}
