/*
 * Checks the rules that turn swapchain results into frame actions, limit repeated resize warnings
 * and link submissions through semaphores. The acquire rule is checked as a table of results. The
 * deferral tests write into ReportCapture's static list, so they reset it before each new
 * deferral. The semaphore tests feed one rtx_semaphore_chain through successive plans: each plan
 * reads flags left by the submission before it, so the order of the calls is part of what is
 * tested.
 */
#include "renderer/rtx/spine/frame_rules.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/unit/renderer/rtx/report_capture.h"

namespace {

using ::testing::ElementsAre;

TEST(AcquireOutcome, EachResultHasItsAction) {
    struct Case {
        VkResult result;
        bool retried;
        rtx_acquire_action action;
    };
    // Out-of-date is the one result listed with both values of `retried`: the first time it
    // restarts the swapchain, and after a retry it is fatal, which keeps a frame from restarting
    // without end.
    constexpr Case kCases[] = {
        {VK_SUCCESS, false, rtx_acquire_action::kUseImage},
        {VK_SUBOPTIMAL_KHR, false, rtx_acquire_action::kUseImageThenResize},
        {VK_NOT_READY, false, rtx_acquire_action::kDeferTransient},
        {VK_TIMEOUT, false, rtx_acquire_action::kDeferTransient},
        {VK_ERROR_SURFACE_LOST_KHR, false, rtx_acquire_action::kDeferTransient},
        {VK_ERROR_OUT_OF_DATE_KHR, false, rtx_acquire_action::kRestart},
        {VK_ERROR_OUT_OF_DATE_KHR, true, rtx_acquire_action::kFatal},
        {VK_ERROR_DEVICE_LOST, false, rtx_acquire_action::kFatal},
        {VK_EVENT_SET, false, rtx_acquire_action::kDeferNonSuccess},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(rtx_acquire_outcome(c.result, c.retried), c.action);
    }
}

TEST(ResizeDeferral, TheSameResultIsReportedOnceUnlessTracing) {
    for (int level : {0, 2}) {
        // Level 0 keeps one warning for three equal deferrals, while level 2 keeps all three. The
        // reset also empties the list, so the second pass does not count the first one's warning.
        ReportCapture::Reset(level);
        rtx_resize_deferral deferral(ReportCapture::kSink);
        for (int i = 0; i < 3; ++i) {
            deferral.Defer("vk_begin_frame", VK_ERROR_SURFACE_LOST_KHR,
                           "vkAcquireNextImageKHR returned transient status");
        }
        EXPECT_EQ(ReportCapture::warnings.size(), level == 0 ? 1u : 3u);
        EXPECT_EQ(ReportCapture::warnings[0],
                  "Vulkan: swapchain resize deferred in vk_begin_frame (VK_ERROR_SURFACE_LOST_KHR): "
                  "vkAcquireNextImageKHR returned transient status\n");
        EXPECT_TRUE(deferral.Deferred());
    }
    ReportCapture::Reset(0);
    rtx_resize_deferral deferral(ReportCapture::kSink);
    // A null site prints as "unknown", and a null detail drops the colon and the text after it.
    // The last two calls carry the same result, so the third line appears only because Clear()
    // forgot what had been reported.
    deferral.Defer(nullptr, VK_SUBOPTIMAL_KHR, nullptr);
    deferral.Defer(nullptr, VK_ERROR_OUT_OF_DATE_KHR, nullptr);
    deferral.Clear();
    deferral.Defer(nullptr, VK_ERROR_OUT_OF_DATE_KHR, nullptr);
    EXPECT_THAT(ReportCapture::warnings,
                ElementsAre("Vulkan: swapchain resize deferred in unknown (VK_SUBOPTIMAL_KHR)\n",
                            "Vulkan: swapchain resize deferred in unknown (VK_ERROR_OUT_OF_DATE_KHR)\n",
                            "Vulkan: swapchain resize deferred in unknown (VK_ERROR_OUT_OF_DATE_KHR)\n"));
}

TEST(ResizeDeferral, ARestartHoldsFromItsBeginToItsEndAndClearsWhatWasDeferred) {
    ReportCapture::Reset(0);
    rtx_resize_deferral deferral(ReportCapture::kSink);
    deferral.Defer("vk_begin_frame", VK_SUBOPTIMAL_KHR, nullptr);
    // The deferral is dropped at the begin, not at the end, so one made while the rebuild runs is
    // still there after EndRestart().
    deferral.BeginRestart();
    EXPECT_TRUE(deferral.RestartInProgress());
    EXPECT_FALSE(deferral.Deferred());
    EXPECT_EQ(deferral.Result(), VK_SUCCESS);
    // The same result as before the rebuild is reported again: the earlier deferral was taken up by it.
    deferral.Defer("vk_begin_frame", VK_SUBOPTIMAL_KHR, nullptr);
    EXPECT_EQ(ReportCapture::warnings.size(), 2u);
    EXPECT_TRUE(deferral.RestartInProgress());
    deferral.EndRestart();
    EXPECT_FALSE(deferral.RestartInProgress());
    EXPECT_TRUE(deferral.Deferred());

    // A rebuild that never ended is forgotten by a start-up or a shutdown.
    deferral.BeginRestart();
    deferral.Clear();
    EXPECT_FALSE(deferral.RestartInProgress());
}

/// Replays submissions and fails when a semaphore would be signalled while pending, or waited on while not.
class SemaphoreLedger {
public:
    // Stands for an upload's submission. It consumes the frame semaphore if one is pending, then
    // signals its own and sets the flag that makes the next frame's plan wait for it.
    void Staging() {
        if (rtx_take_frame_semaphore(chain)) Wait(frame_);
        Signal(staging_);
        chain.staging_pending = true;
    }
    void Frame(bool presenting) { Apply(rtx_plan_frame_submit(chain, presenting)); }
    /// A dropped frame's submission carries the links of a frame that presents nothing.
    void Dropped() { Frame(false); }
    rtx_semaphore_chain chain{};

private:
    // Waits come before signals, as in a queue submission. In the other order, a plan that both
    // consumes and signals frame_ again would fail in Signal().
    void Apply(const rtx_frame_submit_plan& plan) {
        if (plan.wait_staging) Wait(staging_);
        if (plan.wait_frame) Wait(frame_);
        if (plan.signal_frame_finished) Signal(frame_);
    }
    static void Wait(bool& semaphore) {
        EXPECT_TRUE(semaphore) << "waited on a semaphore that nothing signalled";
        // The flag is set even after a failed check, so one broken link is not reported again by
        // later steps.
        semaphore = false;
    }
    static void Signal(bool& semaphore) {
        EXPECT_FALSE(semaphore) << "signalled a semaphore that is still pending";
        semaphore = true;
    }
    bool staging_ = false;
    bool frame_ = false;
};

TEST(SemaphoreChain, EveryPendingSemaphoreIsConsumedBeforeItIsSignalledAgain) {
    SemaphoreLedger ledger;
    ledger.Staging();
    // This frame follows an upload, so it waits on staging_ and signals frame_, which a later
    // submission has to consume.
    ledger.Frame(true);
    ledger.Frame(true);
    ledger.Staging();
    // A minimised window and a dropped frame present nothing, yet the next upload finds its semaphore free.
    ledger.Frame(false);
    ledger.Staging();
    ledger.Dropped();
    ledger.Staging();
    ledger.Frame(true);
    // The presenting frame before this one left frame_ signalled. This one consumes it without
    // signalling anything, so the last frame starts from an empty chain and both flags end up
    // false.
    ledger.Frame(false);
    ledger.Frame(true);
    EXPECT_FALSE(ledger.chain.staging_pending);
    EXPECT_FALSE(ledger.chain.frame_pending);
}

TEST(SemaphoreChain, PresentingFramesWaitOnTheirImage) {
    rtx_semaphore_chain chain{};
    // Planning also updates the chain, so these three calls can't be reordered. With nothing
    // pending, a presenting frame has only its swapchain links.
    const rtx_frame_submit_plan plain = rtx_plan_frame_submit(chain, true);
    EXPECT_TRUE(plain.wait_image && plain.signal_image_finished);
    EXPECT_FALSE(plain.wait_staging || plain.wait_frame || plain.signal_frame_finished);
    chain.staging_pending = true;
    const rtx_frame_submit_plan chained = rtx_plan_frame_submit(chain, true);
    EXPECT_TRUE(chained.wait_staging && chained.signal_frame_finished);
    EXPECT_TRUE(chain.frame_pending);
    // Takes up the frame_pending that the chained plan has just set. A hidden frame still has to
    // wait on it, though it acquires no image and signals nothing.
    const rtx_frame_submit_plan hidden = rtx_plan_frame_submit(chain, false);
    EXPECT_TRUE(hidden.wait_frame);
    EXPECT_FALSE(hidden.wait_image || hidden.signal_image_finished || hidden.signal_frame_finished);
}

}  // namespace
