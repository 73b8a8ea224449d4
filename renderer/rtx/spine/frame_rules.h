#pragma once

#include "renderer/rtx/spine/diagnostics.h"
#include "renderer/vulkan/api/vulkan.h"

// The frame's decisions that follow from results and flags alone: what an acquire result leads to, when a
// swapchain resize that cannot happen now is reported, and which semaphores each submission waits on and signals.

/// What the frame begin does with the result of an image acquisition.
enum class rtx_acquire_action {
    /// The image is drawn into.
    kUseImage,
    /// The image is drawn into, and the swapchain is rebuilt at the next frame.
    kUseImageThenResize,
    /// No image; the resize is retried at the next frame.
    kDeferTransient,
    kDeferNonSuccess,
    /// Rebuild now and acquire once more.
    kRestart,
    kFatal,
};
/// `retried` when the swapchain was already rebuilt in this frame begin: a second out-of-date result is fatal.
rtx_acquire_action rtx_acquire_outcome(VkResult result, bool retried);

/// A swapchain resize that waits for a better moment: a minimised window, a zero extent, a passing status, or a
/// rebuild that is still under way.
class rtx_resize_deferral {
public:
    explicit rtx_resize_deferral(const rtx_diagnostics& sink) : sink_(sink) {}

    /// Records the deferral. The same result again is reported only at the tracing level.
    void Defer(const char* caller, VkResult result, const char* detail);
    /// Start-up and shutdown forget everything, a rebuild that never ended among it.
    void Clear();

    /// A rebuild begins: what was deferred is being done, and a rebuild asked for until it ends waits.
    void BeginRestart();
    void EndRestart() { restarting_ = false; }

    bool Deferred() const { return deferred_; }
    VkResult Result() const { return result_; }
    bool RestartInProgress() const { return restarting_; }

private:
    const rtx_diagnostics& sink_;
    bool deferred_ = false;
    VkResult result_ = VK_SUCCESS;
    bool restarting_ = false;
};

/// The binary semaphores that order the staging uploads, the one-time submissions and the frames. A pending
/// semaphore has been signalled by one submission and must be waited on by the next before it is signalled again.
struct rtx_semaphore_chain {
    /// Signalled by a deferred staging submission.
    bool staging_pending;
    /// Signalled by a frame submission that continued the chain.
    bool frame_pending;
};

/// The waits and signals of one frame submission.
struct rtx_frame_submit_plan {
    bool wait_image;
    bool wait_staging;
    bool wait_frame;
    /// The acquired image's semaphore, which presentation waits on.
    bool signal_image_finished;
    /// The frame's own, passed on as the pending frame semaphore.
    bool signal_frame_finished;
};
/// `presenting` when the frame holds an acquired image and the window is shown. A frame that presents nothing still
/// waits on what is pending, or the next staging submission would find its semaphore unconsumed; so does a frame
/// dropped to grow the geometry buffers, whose submission holds these waits alone.
rtx_frame_submit_plan rtx_plan_frame_submit(rtx_semaphore_chain& chain, bool presenting);

/// A staging or one-time submission waits on the pending frame semaphore; true when there is one to wait on.
bool rtx_take_frame_semaphore(rtx_semaphore_chain& chain);
