/*
 * Gathers texture uploads in one staging buffer and one command buffer, then submits them
 * together. vk_record_image_upload copies the texels in and records the image copy;
 * vk_submit_staging_buffer sends the batch, either waiting for it or leaving it to run behind the
 * aux fence. `staging` holds the state of the batch, and a fill_offset of 0 also means that the
 * command buffer has not been begun. Before new data is written, a batch still in flight is waited
 * for, because both the memory and the command buffer are reused.
 */
#include "renderer/rtx/spine/upload_stream.h"

#include <cstring>
#include <utility>

#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/rtx/raytrace/budget_rules.h"
#include "renderer/rtx/raytrace/scene_state.h"
#include "renderer/rtx/resources/memory_rules.h"
#include "renderer/rtx/resources/staging.h"
#include "renderer/rtx/settings/rt_setting.h"
#include "renderer/rtx/spine/device_gate.h"
#include "renderer/rtx/spine/entry_points.h"
#include "renderer/rtx/spine/submission_chain.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/resources/memory.h"

// No frame count from 0 up equals -1, so the first upload starts a new frame tally.
rtx_upload_counters rtx_uploads = {.frame = -1};

namespace {

constexpr uint64_t kFenceTimeoutNs = 5'000'000'000;
constexpr uint64_t kMiB = 1024 * 1024;
/// rtx_rt_async_overlap 1 sends the staging submissions to the second queue, when the device gave one.
constexpr int kAsyncStaging = 1;

// Gathered bytes and a submission in flight do not occur together: recording waits for the running
// batch first, and submitting sets fill_offset back to 0.
struct StagingState {
    VkCommandBuffer command_buffer;
    /// Bytes written into the staging buffer since the command buffer was begun.
    VkDeviceSize fill_offset;
    /// A deferred submission runs, fenced by the aux fence.
    bool in_flight;
};
StagingState staging;

/// The totals at the last streaming line.
rtx_upload_counters printed;

using Ull = unsigned long long;

/// The texture stream budget in bytes; 0 for none.
uint64_t StreamBudget() { return uint64_t(vk_rt_texture_stream_budget_mb()) * kMiB; }

// Decided anew at each submission, so a change of the setting takes effect with the next batch.
VkQueue StagingQueue() {
    const bool async = rtx_device.async.active && rtx_setting("rtx_rt_async_overlap") == kAsyncStaging;
    return async ? rtx_device.async.queue : vk.queue;
}

void WaitAuxFence(const char* site) {
    const VkResult result = vkWaitForFences(vk.device, 1, &rtx_submissions.aux_fence, VK_FALSE, kFenceTimeoutNs);
    // Compared with VK_SUCCESS instead of going through vk_check, because VK_TIMEOUT is a positive
    // code that vk_check lets pass. A batch that takes longer than five seconds is therefore
    // fatal.
    if (result != VK_SUCCESS) R_Fatal("vkWaitForFences() failed with %s at %s", vk_result_name(result), site);
    // The fence has to be unsignalled again before the next vkQueueSubmit may use it.
    vk_check(vkResetFences(vk.device, 1, &rtx_submissions.aux_fence), "vkResetFences( vk.device, 1, &vk.aux_fence )");
}

void ResetStagingCommands() {
    vk_check(vkResetCommandBuffer(staging.command_buffer, 0), "vkResetCommandBuffer( vk.staging_command_buffer, 0 )");
}

void BeginStagingCommands() {
    const VkCommandBufferBeginInfo begin_info = {.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO,
                                                 .flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT};
    vk_check(vkBeginCommandBuffer(staging.command_buffer, &begin_info),
             "vkBeginCommandBuffer( vk.staging_command_buffer, &begin_info )");
}

void RecordCopy(VkImage image, std::span<VkBufferImageCopy> regions, bool update) {
    const VkCommandBuffer command_buffer = staging.command_buffer;
    // An update starts from the shader-read layout and so keeps the texels outside the copied
    // regions. A first upload starts from UNDEFINED, which lets the old contents be discarded.
    if (update) {
        vk_change_image_layout(command_buffer, image, VK_IMAGE_ASPECT_COLOR_BIT,
                               VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 0);
    } else {
        vk_change_image_layout(command_buffer, image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_UNDEFINED,
                               VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_HOST_BIT);
    }
    vkCmdCopyBufferToImage(command_buffer, vk.staging_buffer.handle, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                           uint32_t(regions.size()), regions.data());
    // Leaves the image in the layout that a later update names as its starting point.
    vk_change_image_layout(command_buffer, image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                           VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, 0);
}

/// Waits for what runs and drops what was recorded but not submitted.
void ForgetUploads() {
    if (!staging.command_buffer) return;
    vk_wait_staging_buffer();
    // A batch that was gathered has begun the command buffer, so it is reset; with nothing
    // gathered the buffer is left alone. The byte counters keep what was dropped.
    if (std::exchange(staging.fill_offset, 0)) ResetStagingCommands();
}

constexpr vk_upload_stream kStream = {
    .record = vk_record_image_upload,
    .submit = vk_submit_staging_buffer,
    .forget = ForgetUploads,
};

}  // namespace

const vk_upload_stream& rtx_upload_stream() { return kStream; }

void rtx_print_stream_stats(uint64_t frame, int perf_timing_mode, int interval) {
    if (!rtx_stats_due(perf_timing_mode, interval, rtx_setting_on("rtx_rt_texture_stream_stats"), frame).stream) return;
    const rtx_upload_counters& now = rtx_uploads;
    // Uploads and submissions are differences from the last printed line: a total of 7 MiB after a
    // line at 5 MiB prints 2.00MB. The two skip counts are printed as they stand.
    services.Print(kPrintPlain,
                   "RTX RT stream: uploads=%.2fMB flushes=%llu asyncSubmits=%llu budget=%dMB staging=%lluKB "
                   "rebuildSkips=%llu prepStrideSkips=%llu\n",
                   double(now.total_bytes - printed.total_bytes) / double(kMiB), Ull(now.submits - printed.submits),
                   Ull(now.async_submits - printed.async_submits), vk_rt_texture_stream_budget_mb(),
                   Ull(vk.staging_buffer.size / 1024), Ull(vk_rt_scene.stats.rebuild_skips),
                   Ull(vk_rt_scene.stats.stride_skips));
    // Updated when a line is printed and not before, so frames without a line add up into the next
    // one.
    printed = now;
}

void rtx_create_staging_commands() {
    const VkCommandBufferAllocateInfo alloc_info = {.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO,
                                                    .commandPool = vk.command_pool,
                                                    .level = VK_COMMAND_BUFFER_LEVEL_PRIMARY,
                                                    .commandBufferCount = 1};
    vk_check(vkAllocateCommandBuffers(vk.device, &alloc_info, &staging.command_buffer),
             "vkAllocateCommandBuffers( vk.device, &alloc_info, &vk.staging_command_buffer )");
    vk_name(VK_OBJECT_TYPE_COMMAND_BUFFER, staging.command_buffer, "staging command buffer");
    staging.fill_offset = 0;
    staging.in_flight = false;
}

void rtx_destroy_staging_commands() {
    // The GPU must be done with the command buffer before it is freed.
    ForgetUploads();
    if (staging.command_buffer) vkFreeCommandBuffers(vk.device, vk.command_pool, 1, &staging.command_buffer);
    staging = {};
}

void rtx_reset_staging_commands() {
    if (!staging.command_buffer) return;
    vk_wait_staging_buffer();
    staging.fill_offset = 0;
    // Unlike ForgetUploads, this resets the command buffer even when nothing was gathered.
    ResetStagingCommands();
}

void vk_record_image_upload(VkImage image, std::span<const uint8_t> data, std::span<VkBufferImageCopy> regions,
                            bool update) {
    const VkDeviceSize length = data.size();
    // Must come before anything is written: the running batch may still be reading the staging
    // memory.
    vk_wait_staging_buffer();
    if (rtx_uploads.frame != renderer.frameCount) {
        rtx_uploads.frame = renderer.frameCount;
        rtx_uploads.frame_bytes = 0;
    }
    const uint64_t budget = StreamBudget();
    // With a budget of 8 MiB, 6 MiB already counted and 3 MiB arriving, the sum of 9 MiB sends the
    // gathered batch first. frame_bytes is not lowered by that, so each later upload in the frame
    // also sends the one before it. With nothing gathered, an upload larger than the budget still
    // goes ahead.
    if (budget && rtx_uploads.frame_bytes + length > budget && staging.fill_offset) vk_submit_staging_buffer(false);

    staging.fill_offset = rtx_align_staging_offset(staging.fill_offset);
    // May submit the batch and set fill_offset to 0, or replace the buffer, so the region offsets
    // and the copy destination are worked out after it.
    vk_ensure_staging_buffer(length);
    // Changes the caller's regions in place, turning offsets within `data` into offsets within the
    // staging buffer. Passing the same regions again would shift them twice.
    for (VkBufferImageCopy& region : regions) region.bufferOffset += staging.fill_offset;
    std::memcpy(vk.staging_buffer.mapped + staging.fill_offset, data.data(), data.size());
    // Offset 0 marks the first upload of a batch; later ones add to the command buffer already
    // begun.
    if (!staging.fill_offset) BeginStagingCommands();
    staging.fill_offset += length;
    rtx_uploads.frame_bytes += length;
    rtx_uploads.total_bytes += length;
    RecordCopy(image, regions, update);
}

void vk_submit_staging_buffer(bool deferred) {
    // The staging memory is written again once this returns.
    if (!deferred) vk_wait_staging_buffer();
    const VkQueue queue = StagingQueue();
    // An empty batch submits nothing and signals nothing, so no later submission is made to wait
    // for it.
    if (!staging.fill_offset) return;
    ++rtx_uploads.submits;
    staging.fill_offset = 0;
    vk_check(vkEndCommandBuffer(staging.command_buffer), "vkEndCommandBuffer( vk.staging_command_buffer )");
    rtx_submission_objects& objects = rtx_submissions;
    // image_uploaded is a binary semaphore and cannot be signalled again before a wait has used up
    // the last signal. A second batch while one is pending is therefore fatal.
    if (objects.pending.staging_pending) R_Fatal("Vulkan: incorrect state during image upload");

    // The frame before may still read an image that this submission writes.
    const VkSemaphore wait = rtx_take_frame_wait();
    const VkSubmitInfo submit_info = {.sType = VK_STRUCTURE_TYPE_SUBMIT_INFO,
                                      .waitSemaphoreCount = wait ? 1u : 0u,
                                      .pWaitSemaphores = &wait,
                                      .pWaitDstStageMask = &kChainWaitStage,
                                      .commandBufferCount = 1,
                                      .pCommandBuffers = &staging.command_buffer,
                                      .signalSemaphoreCount = deferred ? 1u : 0u,
                                      .pSignalSemaphores = &objects.image_uploaded};
    vk_check(vkQueueSubmit(queue, 1, &submit_info, objects.aux_fence),
             "vkQueueSubmit( submitQueue, 1, &submit_info, vk.aux_fence )");
    if (queue != vk.queue) ++rtx_uploads.async_submits;
    // The fence is left for vk_wait_staging_buffer to wait on, and the pending flag tells the next
    // frame submission to wait on the semaphore.
    if (deferred) {
        objects.pending.staging_pending = true;
        staging.in_flight = true;
        return;
    }
    WaitAuxFence("vk_submit_staging_buffer");
    ResetStagingCommands();
}

void vk_wait_staging_buffer() {
    if (!staging.in_flight) return;
    WaitAuxFence("vk_wait_staging_buffer");
    staging.in_flight = false;
    ResetStagingCommands();
}

void vk_ensure_staging_buffer(VkDeviceSize size) {
    const vk_staging_buffer& buffer = vk.staging_buffer;
    // The offset is compared with the size first because aligning can push it past the end, and
    // the unsigned subtraction would then wrap. In a buffer of 1024 bytes filled to 1000, 24 are
    // left, so a request for 100 fails here.
    if (buffer.handle && staging.fill_offset <= buffer.size && size <= buffer.size - staging.fill_offset) return;
    // The recorded copies name the present buffer, so they must have finished before it is
    // refilled or replaced.
    vk_submit_staging_buffer(false);
    // The buffer is empty now, so the whole size counts: the request for 100 bytes fits in the
    // 1024.
    if (buffer.handle && size <= buffer.size) return;
    // Sized by the module's rule for the staging buffer, within the texture stream budget.
    vk_create_staging_buffer(size);
}
