/*
 * Owns the semaphores and the fence that chain staging, one-time and frame submissions, and hands
 * them out as each submission is put together. The shared state is rtx_submissions: `pending` says
 * which signals are still to be waited on, and frame_semaphore says which frame's semaphore is
 * meant. rtx_link_frame_submission takes up what is pending and may pass on a new signal. A
 * staging or one-time submission takes that signal with rtx_take_frame_wait, or gives it back if
 * it did not run.
 */
#include "renderer/rtx/spine/submission_chain.h"

#include <utility>

#include "base/text/format.h"
#include "renderer/vulkan/api/debug_names.h"
#include "renderer/vulkan/api/entry_points.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"

rtx_submission_objects rtx_submissions;

namespace {

template <typename Handle, typename Destroy>
void DestroyHandle(Handle& handle, Destroy destroy) {
    // The handle is taken by reference and nulled, so destroying twice does nothing the second
    // time.
    if (handle) destroy(vk.device, handle, nullptr);
    handle = VK_NULL_HANDLE;
}

// The slot is the distance from the start of vk.tess, so `frame` must be an element of that array
// and not a copy of one.
size_t FrameSlot(const vk_frame& frame) { return size_t(&frame - vk.tess.data()); }

}  // namespace

void rtx_create_sync_objects() {
    rtx_submission_objects& objects = rtx_submissions;
    const VkSemaphoreCreateInfo semaphore = {.sType = VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
    // No signalled flag is set, so the first staging submission can use the fence without a reset.
    const VkFenceCreateInfo fence = {.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    vk_check(vkCreateSemaphore(vk.device, &semaphore, nullptr, &objects.image_uploaded),
             "vkCreateSemaphore( vk.device, &desc, NULL, &vk.image_uploaded2 )");
    vk_name(VK_OBJECT_TYPE_SEMAPHORE, objects.image_uploaded, "image_uploaded2 semaphore");
    for (size_t i = 0; i < objects.rendering_finished.size(); ++i) {
        vk_check(vkCreateSemaphore(vk.device, &semaphore, nullptr, &objects.rendering_finished[i]),
                 "vkCreateSemaphore( vk.device, &desc, NULL, &vk.tess[i].rendering_finished2 )");
        vk_name(VK_OBJECT_TYPE_SEMAPHORE, objects.rendering_finished[i],
                B_FormatTemp("rendering_finished2 semaphore %i", int(i)));
    }
    vk_check(vkCreateFence(vk.device, &fence, nullptr, &objects.aux_fence),
             "vkCreateFence( vk.device, &fence_desc, NULL, &vk.aux_fence )");
    vk_name(VK_OBJECT_TYPE_FENCE, objects.aux_fence, "aux fence");
    objects.pending = {};
    objects.frame_semaphore = VK_NULL_HANDLE;
}

void rtx_destroy_sync_objects() {
    rtx_submission_objects& objects = rtx_submissions;
    DestroyHandle(objects.image_uploaded, vkDestroySemaphore);
    for (VkSemaphore& semaphore : objects.rendering_finished) DestroyHandle(semaphore, vkDestroySemaphore);
    DestroyHandle(objects.aux_fence, vkDestroyFence);
    objects.pending = {};
    objects.frame_semaphore = VK_NULL_HANDLE;
}

void rtx_link_frame_submission(const vk_frame& frame, bool presenting, vk_submission_links& links) {
    rtx_submission_objects& objects = rtx_submissions;
    const rtx_frame_submit_plan plan = rtx_plan_frame_submit(objects.pending, presenting);
    // Waits are appended after those already in `links`. With wait_count at 1, the upload
    // semaphore goes to index 1 and the frame semaphore to index 2, leaving a count of 3. The
    // semaphore and its stage must share an index, so the count is raised on the second write.
    if (plan.wait_staging) {
        links.waits[links.wait_count] = objects.image_uploaded;
        links.wait_stages[links.wait_count++] = kChainWaitStage;
    }
    if (plan.wait_frame) {
        links.waits[links.wait_count] = objects.frame_semaphore;
        links.wait_stages[links.wait_count++] = kChainWaitStage;
    }
    // Cleared after the wait above has copied it and before this frame's own signal replaces it.
    // When the frame signals nothing, no old semaphore stays behind to be waited on twice.
    objects.frame_semaphore = VK_NULL_HANDLE;
    if (plan.signal_frame_finished) {
        links.signal = objects.rendering_finished[FrameSlot(frame)];
        objects.frame_semaphore = links.signal;
    }
}

VkSemaphore rtx_take_frame_wait() {
    if (!rtx_take_frame_semaphore(rtx_submissions.pending)) return VK_NULL_HANDLE;
    // The handle leaves the shared state together with the pending flag, since a binary
    // semaphore's signal can satisfy one wait.
    return std::exchange(rtx_submissions.frame_semaphore, VkSemaphore(VK_NULL_HANDLE));
}

void rtx_restore_frame_wait(VkSemaphore semaphore) {
    // Null is what rtx_take_frame_wait returns when nothing was pending, so a caller can hand its
    // result back without a test.
    if (!semaphore) return;
    rtx_submissions.pending.frame_pending = true;
    rtx_submissions.frame_semaphore = semaphore;
}
