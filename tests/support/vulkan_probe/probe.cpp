/*
 * Brings a device up to where it can record frames, then drives the frame loop and the swapchain
 * restart through the shared vk state. Probe_Start must come first: it fills in the queue, command
 * pools, swapchain and framebuffers that the later steps work on. Every frame then goes through
 * begin, end and present in that order, except where Probe_EdgeFrames repeats a call on purpose.
 */
#include "tests/support/vulkan_probe/probe.h"

#include <cstdio>

#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/instance.h"
#include "renderer/vulkan/device/swapchain.h"
#include "renderer/vulkan/frame/frame_loop.h"

void Probe_Start() {
    vk_init_device();
    vkGetDeviceQueue(vk.device, vk.queue_family_index, 0, &vk.queue);
    VkPhysicalDeviceProperties properties{};
    vkGetPhysicalDeviceProperties(vk.physical_device, &properties);
    vk.cmd = &vk.tess[0];
    vk.timestamp_period = properties.limits.timestampPeriod;
    // Zero valid bits mean that the queue cannot write timestamps, and ticks without a period
    // cannot be turned into time, so both are required.
    vk.timestamps = vk.timestamp_valid_bits && vk.timestamp_period > 0;
    vk_create_sync_primitives();
    for (vk_upload_context& context : vk.upload_contexts) {
        context.command_pool = vk_create_command_pool("upload command pool");
        vk_allocate_command_buffer(context.command_pool, &context.command_buffer, "upload command buffer");
    }
    for (vk_frame& frame : vk.tess) {
        frame.command_pool = vk_create_command_pool("frame command pool");
        vk_allocate_command_buffer(frame.command_pool, &frame.command_buffer, "frame command buffer");
    }
    vk.initial_swapchain_layout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
    create_swapchain(vk.physical_device, vk.device, vk_surface, vk.present_format.format, vk.present_format.color_space,
                     &vk.swapchain, true);
    // The framebuffers come last because they join the swapchain views, the depth view and the
    // render passes.
    vk_alloc_attachments();
    vk_create_render_passes();
    vk_create_framebuffers();
    std::printf("probe device: %s, sync2 %d, dynamic rendering %d, depth resolve %d, timestamps %d, images %u\n",
                properties.deviceName, vk.sync2, vk.dynamic_rendering, vk.depth_resolve, vk.timestamps,
                vk.swapchain_image_count);
}

void Probe_Frames(int count) {
    for (int i = 0; i < count; ++i) {
        vk_begin_frame(false);
        vk_end_frame();
        vk_present_frame();
    }
}

void Probe_EdgeFrames() {
    constexpr VkDeviceSize kGrownGeometry = 8 * 1024 * 1024;
    vk_begin_frame(false);
    vk_begin_frame(false);
    vk_end_frame();
    vk_end_frame();
    vk_present_frame();

    vk_begin_frame(false);
    // Asks for 8 MiB, 8388608 bytes, while the frame is open, so that vk_end_frame meets the
    // request.
    vk.geometry_buffer_pending_size = kGrownGeometry;
    vk_end_frame();
    vk_present_frame();
    Probe_Frames(1);
}

void Probe_Restart() { vk_restart_swapchain("probe", VK_SUBOPTIMAL_KHR); }
