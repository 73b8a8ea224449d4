/*
 * Prints the back end's counters and the device's ray-tracing state to the console. It only reads:
 * figures and pipeline counts come from the global vk, capabilities and modes from rtx_device, and
 * the require switch is looked up by name at the moment of printing.
 */
#include "renderer/rtx/settings/reports.h"

#include "renderer/common/engine/services.h"
#include "renderer/rtx/spine/device_gate.h"
#include "renderer/vulkan/core/vk.h"

namespace {

constexpr VkDeviceSize kBytesPerKilobyte = 1024;

const char* YesNo(bool on) { return on ? "yes" : "no"; }

// Adds 1023 before dividing so that a partly used kilobyte counts: 0 bytes give 0, 1 gives 1, 1024
// gives 1 and 1025 gives 2.
int KilobytesRoundedUp(VkDeviceSize bytes) { return int((bytes + kBytesPerKilobyte - 1) / kBytesPerKilobyte); }

}  // namespace

void rtx_vk_info() {
    R_Print("max_vertex_usage: %iKb\n", KilobytesRoundedUp(vk.stats.max_vertex_usage));
    R_Print("max_push_size: %ib\n", int(vk.stats.max_push_size));
    R_Print("pipeline handles: %i\n", int(vk.pipeline_handles));
    R_Print("pipeline descriptors: %i, base: %i\n", int(vk.pipelines_count), int(vk.pipelines_world_base));
    R_Print("image chunks: %i\n", int(vk.image_chunk_count));
    const rtx_capability_flags& caps = rtx_device.caps;
    // debugMarkers is read from vk; the other flags on these three lines come from caps.
    R_Print("capabilities: swapchain=%s, debugMarkers=%s, descriptorIndexing=%s, bufferDeviceAddress=%s\n",
            YesNo(caps.swapchain), YesNo(vk.debug_markers), YesNo(caps.descriptor_indexing),
            YesNo(caps.buffer_device_address));
    R_Print("capabilities: timelineSemaphore=%s, memoryModel=%s, deferredHostOps=%s\n", YesNo(caps.timeline_semaphore),
            YesNo(caps.vulkan_memory_model), YesNo(caps.deferred_host_operations));
    R_Print("capabilities: accelerationStructure=%s, rayQuery=%s, rayTracingPipeline=%s\n",
            YesNo(caps.acceleration_structure), YesNo(caps.ray_query), YesNo(caps.ray_tracing_pipeline));
    R_Print("rtx_rt_mode: requested=%d active=%d require=%d\n", rtx_device.requested_mode, rtx_device.active_mode,
            rtx_setting("rtx_rt_require") ? 1 : 0);
}
