/*
 * Gets the swapchain image for a frame: a pending rebuild runs first, then the image is acquired
 * and the result is turned into an action by rtx_acquire_outcome. Success marks the frame as
 * holding an image, a passing status defers a rebuild, and an out-of-date swapchain is rebuilt at
 * once. A frame left without an image goes on only if vk.fbo is set.
 */
#include "renderer/rtx/spine/image_acquisition.h"

#include "renderer/common/engine/services.h"
#include "renderer/rtx/spine/frame_rules.h"
#include "renderer/vulkan/api/result.h"
#include "renderer/vulkan/core/vk.h"
#include "renderer/vulkan/device/swapchain.h"
#include "renderer/vulkan/frame/frame_loop.h"
#include "renderer/vulkan/module/hooks.h"

namespace {

constexpr const char* kCaller = "vk_begin_frame";
constexpr const char* kSuboptimalDetail = "vkAcquireNextImageKHR returned VK_SUBOPTIMAL_KHR";
constexpr const char* kTransientDetail = "vkAcquireNextImageKHR returned transient status";
constexpr const char* kNonSuccessDetail = "vkAcquireNextImageKHR returned non-success status";

void UseImage(vk_frame& frame) {
    // This flag makes a later rtx_acquire_frame_image on the same frame return before acquiring
    // again.
    frame.image_acquired_valid = true;
    frame.acquire_wait_pending = true;
    vk_hooks().note_objects(vk_object_group::kSwapchain, vk_object_event::kUse, "vkAcquireNextImageKHR");
}

/// True when the frame got an image; `result` is the last acquisition's.
bool TryAcquire(vk_frame& frame, VkResult& result) {
    // From the second round on retried is true, so another VK_ERROR_OUT_OF_DATE_KHR maps to kFatal
    // instead of a further rebuild.
    for (bool retried = false;; retried = true) {
        result = vk_acquire_next_image(frame);
        switch (rtx_acquire_outcome(result, retried)) {
            case rtx_acquire_action::kUseImage: UseImage(frame); return true;
            case rtx_acquire_action::kUseImageThenResize:
                UseImage(frame);
                vk_defer_swapchain_restart(kCaller, result, kSuboptimalDetail);
                return true;
            case rtx_acquire_action::kDeferTransient:
                vk_defer_swapchain_restart(kCaller, result, kTransientDetail);
                return false;
            case rtx_acquire_action::kDeferNonSuccess:
                vk_defer_swapchain_restart(kCaller, result, kNonSuccessDetail);
                return false;
            case rtx_acquire_action::kRestart:
                // A rebuild that did not go ahead leaves no swapchain worth retrying, so the frame
                // gets no image.
                if (!vk_restart_swapchain(kCaller, result)) return false;
                break;
            case rtx_acquire_action::kFatal: R_Fatal("vkAcquireNextImageKHR returned %s", vk_result_name(result));
        }
    }
}

}  // namespace

void rtx_acquire_frame_image(vk_frame& frame) {
    // Comes before the acquisition so that the image is taken from the rebuilt swapchain.
    if (vk.swapchain_rebuild_pending) vk_restart_swapchain(kCaller, vk.swapchain_rebuild_reason);
    if (services.WindowIsMinimized() || frame.image_acquired_valid) return;
    VkResult result = VK_SUCCESS;
    // With the off-screen path a failed acquisition is tolerated, and the result is not looked at.
    if (TryAcquire(frame, result) || vk.fbo) return;
    R_Fatal("vkAcquireNextImageKHR returned %s without an offscreen fallback path", vk_result_name(result));
}
