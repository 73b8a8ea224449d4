/*
 * Keeps one command pool in rtx_device. Creation is skipped while a pool exists, and destruction
 * nulls the handle, so a repeated destroy does nothing and a later create makes a new pool.
 */
#include "renderer/rtx/spine/device_gate.h"
#include "renderer/rtx/spine/one_time.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/swapchain.h"

void rtx_create_one_time_pool() {
    if (!rtx_device.command_pool) rtx_device.command_pool = vk_create_command_pool("one-time command pool");
}

void rtx_destroy_one_time_pool() {
    if (rtx_device.command_pool) vkDestroyCommandPool(vk.device, rtx_device.command_pool, nullptr);
    rtx_device.command_pool = VK_NULL_HANDLE;
}
