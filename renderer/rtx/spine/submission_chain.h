#pragma once

#include <array>

#include "renderer/rtx/spine/frame_rules.h"
#include "renderer/vulkan/frame/frame_record.h"
#include "renderer/vulkan/module/hooks.h"

// The semaphores that order the staging uploads, the one-time submissions and the frames on the GPU, and the fence
// of the staging submissions. A deferred staging submission signals the upload semaphore, which the next frame
// submission waits on; that frame then signals its own semaphore, which the next staging, one-time or frame
// submission waits on in turn.

struct rtx_submission_objects {
    /// Signalled by a deferred staging submission.
    VkSemaphore image_uploaded;
    /// Each frame's own, signalled by its submission while the chain goes on.
    std::array<VkSemaphore, kFramesInFlight> rendering_finished;
    /// Of the staging submissions.
    VkFence aux_fence;
    rtx_semaphore_chain pending;
    /// The frame semaphore that `pending.frame_pending` speaks of.
    VkSemaphore frame_semaphore;
};
extern rtx_submission_objects rtx_submissions;

/// Made with the frames' semaphores and fences, destroyed with them once the device is idle.
void rtx_create_sync_objects();
void rtx_destroy_sync_objects();

/// The semaphores a frame submission waits on beside the acquired image's, and the one it passes on.
void rtx_link_frame_submission(const vk_frame& frame, bool presenting, vk_submission_links& links);

/// The pending frame semaphore, for a staging or one-time submission to wait on; null when there is none. Taking it
/// consumes it: call `rtx_restore_frame_wait` when the submission that was to wait never ran.
VkSemaphore rtx_take_frame_wait();
void rtx_restore_frame_wait(VkSemaphore semaphore);

/// A staging or one-time submission waits on the pending frame semaphore at every stage.
constexpr VkPipelineStageFlags kChainWaitStage = VK_PIPELINE_STAGE_ALL_COMMANDS_BIT;
