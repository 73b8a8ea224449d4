#include "renderer/common/tessellator/tessellator.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/draw/tess_draw.h"

void vk_draw_storage_points(uint32_t dynamic_offset) {
    if (vk.geometry_buffer_pending_size) return;
    const VkCommandBuffer command_buffer = vk.cmd->command_buffer;
    vkCmdBindDescriptorSets(command_buffer, VK_PIPELINE_BIND_POINT_GRAPHICS, vk.pipeline_layout_storage, 0, 1,
                            &vk.storage.descriptor, 1, &dynamic_offset);
    vk_apply_depth_range(vk_depth_range::kFull);
    vkCmdDraw(command_buffer, uint32_t(tess.vertexCount), 1, 0, 0);
    // The storage layout's set disturbs every set of the draws' layout, so the next draw binds them all again.
    vk_mark_descriptors_dirty(kSlotUniform, kDescriptorSlotCount - 1);
}
