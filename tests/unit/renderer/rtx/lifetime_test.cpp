/*
 * Drives a vk_lifetime_ledger through start-up, frames, resizes and shutdown, then checks the text
 * it reports and the counts in its books. Four helpers replay an orderly life from fixed class
 * orders, while other tests call the ledger directly to break the rules. Reports go through
 * ReportCapture::kSink, whose lists are shared static state, so a test calls ReportCapture::Reset
 * with a level before it builds its ledger. Level 0 reports nothing, level 1 gives warnings and
 * level 2 is used to see the state trace.
 */
#include "renderer/rtx/spine/lifetime.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/unit/renderer/rtx/report_capture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Holds seven distinct classes, so one start-up adds seven create events to the books.
// InitializeEnd warns about a class that is absent by then.
constexpr vk_lifetime_class kStartUpOrder[] = {
    kClassSyncPrimitives, kClassGeometryBuffers, kClassStorageBuffer, kClassSwapchain,
    kClassAttachments,    kClassRenderPasses,    kClassFramebuffers,
};
// Geometry buffers and the storage buffer are left out, so they live on across a resize. The order
// runs from framebuffers back to what they depend on, and kResizeCreates is its exact reverse.
constexpr vk_lifetime_class kResizeDestroys[] = {kClassFramebuffers, kClassRenderPasses, kClassAttachments,
                                                 kClassSwapchain, kClassSyncPrimitives};
constexpr vk_lifetime_class kResizeCreates[] = {kClassSyncPrimitives, kClassSwapchain, kClassAttachments,
                                                kClassRenderPasses, kClassFramebuffers};
// Not the mirror of kStartUpOrder: the storage buffer goes last, after the sync primitives, though
// it was created before the swapchain.
constexpr vk_lifetime_class kShutdownOrder[] = {kClassFramebuffers, kClassRenderPasses,    kClassAttachments,
                                                kClassSwapchain,    kClassGeometryBuffers, kClassSyncPrimitives,
                                                kClassStorageBuffer};

void StartUp(vk_lifetime_ledger& ledger) {
    ledger.InitializeBegin();
    for (vk_lifetime_class created : kStartUpOrder) ledger.Create(created, "start-up");
    ledger.InitializeEnd();
}

void Resize(vk_lifetime_ledger& ledger) {
    // The generation rises here and not at ResizeEnd: the trace already shows generation=1 on the
    // resizing line.
    ledger.ResizeBegin("window resize");
    for (vk_lifetime_class destroyed : kResizeDestroys) ledger.Destroy(destroyed, "resize");
    for (vk_lifetime_class created : kResizeCreates) ledger.Create(created, "resize");
    ledger.ResizeEnd("window resize");
}

void Frame(vk_lifetime_ledger& ledger) {
    ledger.FrameBegin();
    ledger.Use(kClassSwapchain, "vkAcquireNextImageKHR");
    ledger.FrameEnd();
    // The present is recorded after FrameEnd. The ledger takes a use outside an active frame
    // without a warning, as the quiet test below relies on.
    ledger.Use(kClassSwapchain, "vkQueuePresentKHR");
}

void ShutDown(vk_lifetime_ledger& ledger) {
    ledger.ShutdownBegin();
    for (vk_lifetime_class destroyed : kShutdownOrder) ledger.Destroy(destroyed, "shutdown");
    ledger.ShutdownEnd();
}

TEST(ResourceLifetime, OrdinaryLifeIsQuietAndTracesItsStates) {
    ReportCapture::Reset(2);
    vk_lifetime_ledger ledger(ReportCapture::kSink);
    StartUp(ledger);
    Frame(ledger);
    Resize(ledger);
    Frame(ledger);
    Frame(ledger);
    ShutDown(ledger);
    // Checked apart from the trace because the sink keeps warnings and developer messages in
    // separate lists. Frames leave no line in the trace, since they do not change the state.
    EXPECT_THAT(ReportCapture::warnings, IsEmpty());
    EXPECT_THAT(ReportCapture::developer,
                ElementsAre("RTX resource lifetime: state=initializing (vk_initialize begin), generation=0\n",
                            "RTX resource lifetime: state=ready (vk_initialize end), generation=0\n",
                            "RTX resource lifetime: state=resizing (window resize), generation=1\n",
                            "RTX resource lifetime: state=ready (window resize), generation=1\n",
                            "RTX resource lifetime: state=shutting_down (vk_shutdown begin), generation=1\n",
                            "RTX resource lifetime: state=uninitialized (vk_shutdown end), generation=1\n"));
    const vk_lifetime& books = ledger.Books();
    EXPECT_EQ(books.frame_begins, 3u);
    // Three frames with an acquire and a present each give 6 uses.
    EXPECT_EQ(books.classes[kClassSwapchain].uses, 6u);
    // No helper calls Use for the sync primitives, so these 6 uses come from the ledger's own
    // frame accounting, two for each of the three frames.
    EXPECT_EQ(books.classes[kClassSyncPrimitives].uses, 6u);
    EXPECT_EQ(books.classes[kClassSyncPrimitives].creates, 2u);
    // last_use holds a frame number: the third frame is the latest to touch the storage buffer,
    // and it too is counted without an explicit Use here.
    EXPECT_EQ(books.classes[kClassStorageBuffer].last_use, 3u);
}

TEST(ResourceLifetime, ViolationsAreReportedAndStillCounted) {
    ReportCapture::Reset(1);
    vk_lifetime_ledger ledger(ReportCapture::kSink);
    ledger.InitializeBegin();
    ledger.Create(kClassSwapchain, "vk_create_swapchain");
    ledger.Create(kClassSwapchain, "vk_create_swapchain");
    ledger.Destroy(kClassSwapchain, "vk_destroy_swapchain");
    ledger.Destroy(kClassSwapchain, "vk_destroy_swapchain");
    // Using a class that was never created is reported, but unlike a create or destroy it does not
    // advance event_serial, which stays at 4 below.
    ledger.Use(kClassAttachments, "vk_begin_frame");
    EXPECT_THAT(
        ReportCapture::warnings,
        ElementsAre(
            "RTX resource lifetime: duplicate create of swapchain in vk_create_swapchain (state=initializing)\n",
            "RTX resource lifetime: destroy of non-live swapchain in vk_destroy_swapchain (state=initializing)\n",
            "RTX resource lifetime: use of non-live attachments in vk_begin_frame (state=initializing)\n"));
    const vk_lifetime_record& swapchain = ledger.Books().classes[kClassSwapchain];
    // A faulty call is still counted: both creates and both destroys are in the books, although
    // one of each was reported.
    EXPECT_EQ(swapchain.creates, 2u);
    EXPECT_EQ(swapchain.destroys, 2u);
    EXPECT_FALSE(swapchain.live);
    // The last event is the second destroy, the fourth of the four create and destroy calls, even
    // though the class was no longer live.
    EXPECT_EQ(swapchain.last_event, 4u);
    EXPECT_EQ(ledger.Books().event_serial, 4u);
}

TEST(ResourceLifetime, LevelZeroKeepsTheBooksSilently) {
    ReportCapture::Reset(0);
    vk_lifetime_ledger ledger(ReportCapture::kSink);
    ledger.Create(kClassFramebuffers, "a");
    ledger.Create(kClassFramebuffers, "a");
    // This frame end has no begin, and the InitializeEnd after it finds six classes missing. Both
    // would warn at level 1, as the next test shows.
    ledger.FrameEnd();
    ledger.InitializeEnd();
    EXPECT_THAT(ReportCapture::warnings, IsEmpty());
    EXPECT_EQ(ledger.Books().classes[kClassFramebuffers].creates, 2u);
}

TEST(ResourceLifetime, MissingAndLeftOverClassesAndFramesOutOfPlace) {
    ReportCapture::Reset(1);
    vk_lifetime_ledger ledger(ReportCapture::kSink);
    ledger.FrameBegin();
    // The second begin arrives while the first frame is still open, which gives the nested
    // warning.
    ledger.FrameBegin();
    // Dropping closes the open frame, so the FrameEnd that follows finds none active and warns.
    ledger.FrameDropped();
    ledger.FrameEnd();
    ledger.InitializeBegin();
    for (vk_lifetime_class created : kStartUpOrder) {
        // Render passes are the one class held back. They must be reported missing at the end of
        // start-up, and must not be reported as left over at shutdown.
        if (created != kClassRenderPasses) ledger.Create(created, "start-up");
    }
    ledger.InitializeEnd();
    ledger.ShutdownBegin();
    ledger.ShutdownEnd();
    // Stops the test before warnings[0] is read from a list that could be empty.
    ASSERT_GE(ReportCapture::warnings.size(), 4u);
    EXPECT_EQ(ReportCapture::warnings[0], "RTX resource lifetime: frame begin while state=uninitialized\n");
    // From here the tests look for the message anywhere in the list, so only the first warning has
    // a fixed position.
    EXPECT_THAT(ReportCapture::warnings, testing::Contains("RTX resource lifetime: nested frame begin detected\n"));
    EXPECT_THAT(ReportCapture::warnings, testing::Contains("RTX resource lifetime: frame end without active frame\n"));
    EXPECT_THAT(ReportCapture::warnings,
                testing::Contains("RTX resource lifetime: render_passes missing at vk_initialize end\n"));
    EXPECT_THAT(ReportCapture::warnings,
                testing::Contains("RTX resource lifetime: swapchain still live at vk_shutdown end\n"));
    EXPECT_THAT(
        ReportCapture::warnings,
        testing::Not(testing::Contains("RTX resource lifetime: render_passes still live at vk_shutdown end\n")));
}

// A start-up that stopped half-way is shut down with every destroyer; only what was made is reported as going.
TEST(ResourceLifetime, ShutdownAfterAFailedStartUpDestroysOnlyWhatWasMade) {
    ReportCapture::Reset(1);
    vk_lifetime_ledger ledger(ReportCapture::kSink);
    ledger.InitializeBegin();
    ledger.Create(kClassSyncPrimitives, "vk_create_sync_primitives");
    ledger.ShutdownBegin();
    // Destroying a class that is not live passes silently once shutdown has begun, whereas the
    // same call during start-up is reported and counted.
    for (vk_lifetime_class destroyed : kShutdownOrder) ledger.Destroy(destroyed, "shutdown");
    ledger.ShutdownEnd();
    // The message operand is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(ReportCapture::warnings.empty()) << ReportCapture::warnings.front();
    // One create plus one effective destroy. The six destroys of classes that were never made add
    // no event.
    EXPECT_EQ(ledger.Books().event_serial, 2u);
    EXPECT_EQ(ledger.Books().classes[kClassSwapchain].destroys, 0u);
    EXPECT_EQ(ledger.Books().classes[kClassSyncPrimitives].destroys, 1u);
}

TEST(ResourceLifetime, StartingAgainBeginsFromGenerationZero) {
    ReportCapture::Reset(0);
    vk_lifetime_ledger ledger(ReportCapture::kSink);
    StartUp(ledger);
    Resize(ledger);
    // Leaves a resize open, so the shutdown below starts from the resizing state and after more
    // than one generation.
    ledger.ResizeBegin(nullptr);
    ShutDown(ledger);
    StartUp(ledger);
    EXPECT_EQ(ledger.Books().generation, 0u);
    // Only the seven creates of the second start-up remain, which shows that beginning
    // initialization clears the earlier books along with the generation.
    EXPECT_EQ(ledger.Books().event_serial, 7u);
    EXPECT_EQ(ledger.Books().state, kLifetimeReady);
    // Raising the level on a ledger that already exists takes effect at once, so only what follows
    // is captured.
    ReportCapture::Reset(1);
    ledger.ShutdownBegin();
    // A null reason is printed as "no-reason".
    ledger.ResizeBegin(nullptr);
    EXPECT_THAT(ReportCapture::warnings,
                ElementsAre("RTX resource lifetime: resize entered from shutting_down state (no-reason)\n"));
}

TEST(ResourceLifetime, Names) {
    EXPECT_STREQ(vk_lifetime_class_name(kClassStorageBuffer), "storage_buffer");
    // The seven classes are numbered from zero, so 7 is the first value past the end. The same
    // holds for state 5 below, and neither may index beyond its name table.
    EXPECT_STREQ(vk_lifetime_class_name(7), "unknown");
    EXPECT_STREQ(vk_lifetime_state_name(kLifetimeShuttingDown), "shutting_down");
    EXPECT_STREQ(vk_lifetime_state_name(5), "unknown");
}

}  // namespace
