/*
 * Records and runs short command buffers outside the frame's own submission.
 * vk_begin_one_time_commands hands out a buffer that is already recording, and
 * vk_submit_one_time_commands ends it, submits it, waits until the queue is idle and frees it. The
 * submission also takes its place in the semaphore chain by consuming the pending frame semaphore,
 * if there is one.
 */
#include "renderer/rtx/spine/one_time.h"

#include "renderer/common/engine/services.h"
#include "renderer/rtx/spine/device_gate.h"
#include "renderer/rtx/spine/entry_points.h"
#include "renderer/rtx/spine/submission_chain.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"

namespace {

constexpr const char* kUnknownSite = "unknown";

/// Frees the command buffer and reports the failed call; 0 for the caller to return.
int Fail(VkCommandBuffer command_buffer, const char* call, VkResult result, const char* site, bool fatal) {
    // Freed before the fatal test, so both ways of failing release the buffer.
    vkFreeCommandBuffers(vk.device, vk.command_pool, 1, &command_buffer);
    if (fatal) R_Fatal("Vulkan: %s returned %s", call, vk_result_name(result));
    services.Print(kPrintError, "RTX RT: %s failed at %s: %s\n", call, site, vk_result_name(result));
    return 0;
}

VkResult Submit(VkCommandBuffer command_buffer) {
    // Taking the semaphore makes this submission responsible for the wait. A null handle sets the
    // count to 0, and Vulkan then reads neither the semaphore nor the stage array.
    const VkSemaphore wait = rtx_take_frame_wait();
    const VkSubmitInfo submit = {.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO,
                                 .waitSemaphoreCount = wait ? 1u : 0u,
                                 .pWaitSemaphores = &wait,
                                 .pWaitDstStageMask = &kChainWaitStage,
                                 .commandBufferCount = 1,
                                 .pCommandBuffers = &command_buffer};
    const VkResult result = vkQueueSubmit(vk.queue, 1, &submit, VK_NULL_HANDLE);
    // A submission that never ran waited on nothing: the semaphore is still the next one's to consume.
    if (result != VK_SUCCESS) rtx_restore_frame_wait(wait);
    return result;
}

}  // namespace

// The caller records into the returned buffer and must pass it to vk_submit_one_time_commands,
// which frees it on success and on failure.
VkCommandBuffer vk_begin_one_time_commands() {
    const VkCommandBufferAllocateInfo alloc_info = {.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO,
                                                    .commandPool = vk.command_pool,
                                                    .level = VK_COMMAND_BUFFER_LEVEL_PRIMARY,
                                                    .commandBufferCount = 1};
    VkCommandBuffer command_buffer = VK_NULL_HANDLE;
    vk_check(vkAllocateCommandBuffers(vk.device, &alloc_info, &command_buffer),
             "vkAllocateCommandBuffers( vk.device, &alloc_info, &command_buffer )");
    const VkCommandBufferBeginInfo begin_info = {.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO,
                                                 .flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT};
    vk_check(vkBeginCommandBuffer(command_buffer, &begin_info), "vkBeginCommandBuffer( command_buffer, &begin_info )");
    return command_buffer;
}

// Returns 1 once the commands have finished on the GPU and 0 after a reported failure. With fatal
// set, a failure goes to R_Fatal instead.
int vk_submit_one_time_commands(VkCommandBuffer command_buffer, const char* site, bool fatal) {
    if (!site) site = kUnknownSite;
    VkResult result = vkEndCommandBuffer(command_buffer);
    if (result != VK_SUCCESS) return Fail(command_buffer, "vkEndCommandBuffer", result, site, fatal);
    result = Submit(command_buffer);
    if (result != VK_SUCCESS) return Fail(command_buffer, "vkQueueSubmit", result, site, fatal);
    // No fence is used, so this wait is what shows that the commands are done; Vulkan forbids
    // freeing a command buffer that is still pending. It waits for all other work on the queue as
    // well.
    result = vkQueueWaitIdle(vk.queue);
    if (result != VK_SUCCESS) return Fail(command_buffer, "vkQueueWaitIdle", result, site, fatal);
    vkFreeCommandBuffers(vk.device, vk.command_pool, 1, &command_buffer);
    return 1;
}
