/*
 * Maps acquisition results to actions, remembers a deferred swapchain resize and plans the
 * semaphores of each submission. The planning functions change the chain they are given, so a
 * pending flag is handed out for one wait and then cleared.
 */
#include "renderer/rtx/spine/frame_rules.h"

#include "renderer/vulkan/api/result.h"

namespace {

constexpr const char* kUnknownCaller = "unknown";
constexpr const char* kDetailJoin = ": ";

}  // namespace

rtx_acquire_action rtx_acquire_outcome(VkResult result, bool retried) {
    switch (result) {
        case VK_SUCCESS: return rtx_acquire_action::kUseImage;
        case VK_SUBOPTIMAL_KHR: return rtx_acquire_action::kUseImageThenResize;
        case VK_NOT_READY:
        case VK_TIMEOUT:
        case VK_ERROR_SURFACE_LOST_KHR: return rtx_acquire_action::kDeferTransient;
        case VK_ERROR_OUT_OF_DATE_KHR: return retried ? rtx_acquire_action::kFatal : rtx_acquire_action::kRestart;
        // Vulkan errors are negative and other statuses positive, so an unlisted error is fatal
        // while an unlisted status defers.
        default: return result < 0 ? rtx_acquire_action::kFatal : rtx_acquire_action::kDeferNonSuccess;
    }
}

void rtx_resize_deferral::Defer(const char* caller, VkResult result, const char* detail) {
    // Keeps a resize that is deferred frame after frame from repeating its warning; a different
    // result is reported again.
    if (deferred_ && result_ == result && sink_.level() < kCheckTrace) return;
    deferred_ = true;
    result_ = result;
    rtx_report_warning(sink_, "Vulkan: swapchain resize deferred in %s (%s)%s%s\n", caller ? caller : kUnknownCaller,
                       vk_result_name(result), detail ? kDetailJoin : "", detail ? detail : "");
}

void rtx_resize_deferral::Clear() {
    deferred_ = false;
    result_ = VK_SUCCESS;
    restarting_ = false;
}

void rtx_resize_deferral::BeginRestart() {
    deferred_ = false;
    result_ = VK_SUCCESS;
    restarting_ = true;
}

rtx_frame_submit_plan rtx_plan_frame_submit(rtx_semaphore_chain& chain, bool presenting) {
    rtx_frame_submit_plan plan = {.wait_staging = chain.staging_pending, .wait_frame = chain.frame_pending};
    const bool continues_chain = plan.wait_staging || plan.wait_frame;
    // The plan has already copied both flags, so clearing here loses no wait, and a frame that
    // does not present leaves nothing pending.
    chain = {};
    if (!presenting) return plan;
    plan.wait_image = true;
    plan.signal_image_finished = true;
    // With staging_pending set, a presenting frame waits on staging and signals its own semaphore,
    // and the next frame waits on that. With nothing pending it signals only the image's
    // semaphore.
    plan.signal_frame_finished = continues_chain;
    chain.frame_pending = continues_chain;
    return plan;
}

bool rtx_take_frame_semaphore(rtx_semaphore_chain& chain) {
    const bool pending = chain.frame_pending;
    chain.frame_pending = false;
    return pending;
}
