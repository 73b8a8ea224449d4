/*
 * Replays lists of render passes into the frame graph and compares what it reports, along with its
 * stage and its trail of pass names. Reports go through a sink into ReportCapture, whose messages
 * are shared by all the tests, so each run resets it and sets the report level before creating a
 * graph. Some warnings arise as a pass is recorded and others when the list ends, and the expected
 * lists follow that order.
 */
#include "renderer/rtx/spine/frame_graph.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/renderer/rtx/report_capture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// One frame: its passes, how it ends, and what it should say at a level.
struct FrameCase {
    const char* what;
    // At 0 nothing is reported, at 1 warnings are, and at 2 a frame's trail also goes to the
    // developer messages.
    int level;
    std::vector<int> passes;
    // Passed to End() apart from the pass list, so a case can claim a swap that was never recorded
    // as a pass.
    bool swapped;
    std::vector<std::string> warnings;
    std::vector<std::string> developer;
};

// The case without draw_buffer records three passes, yet the "occurred before draw_buffer" warning
// appears once; its other two warnings come from End(). An empty list stays silent even though it
// has neither draw_buffer nor swap, since a frame without passes is not judged.
const FrameCase kFrames[] = {
    {"a whole frame traces its passes",
     2,
     {kPassDrawBuffer, kPassDrawSurfaces, kPassSwapBuffers},
     true,
     {},
     {"RTX frame graph: draw_buffer -> draw_surfs -> swap_buffers\n"}},
    {"2D after the bloom finish goes back a stage",
     1,
     {kPassDrawBuffer, kPassDrawSurfaces, kPassFinishBloom, kPassInterface2D, kPassSwapBuffers},
     true,
     {"RTX frame graph: out-of-order pass transition post -> scene (ui_2d)\n"},
     {}},
    {"a second draw_buffer restarts the frame",
     1,
     {kPassDrawBuffer, kPassDrawSurfaces, kPassTrace, kPassDrawBuffer, kPassSwapBuffers},
     true,
     {"RTX frame graph: restarting lifecycle at draw_buffer (stage: scene)\n"},
     {}},
    {"a list without draw_buffer or swap",
     1,
     {kPassInterface2D, kPassInterface2D, kPassFinishBloom},
     false,
     {"RTX frame graph: pass 'ui_2d' occurred before draw_buffer\n",
      "RTX frame graph: lifecycle missing draw_buffer pass\n",
      "RTX frame graph: command list ended before swap_buffers\n"},
     {}},
    {"a swap that never recorded its pass",
     1,
     {kPassDrawBuffer, kPassClearColor},
     true,
     {"RTX frame graph: lifecycle missing swap_buffers pass\n"},
     {}},
    {"an empty list says nothing", 2, {}, false, {}, {}},
    {"level 0 says nothing", 0, {kPassInterface2D, kPassDrawBuffer, kPassDrawBuffer}, false, {}, {}},
};

TEST(FrameGraph, ReportsWhatEachFrameDoesWrong) {
    for (const FrameCase& frame : kFrames) {
        SCOPED_TRACE(frame.what);
        ReportCapture::Reset(frame.level);
        rtx_frame_graph graph(ReportCapture::kSink);
        for (int pass : frame.passes) graph.Pass(pass);
        graph.End(frame.swapped);
        EXPECT_EQ(ReportCapture::warnings, frame.warnings);
        EXPECT_EQ(ReportCapture::developer, frame.developer);
        // End() clears stage and seen passes however the frame went, so the next list starts
        // afresh.
        EXPECT_EQ(graph.Stage(), kStageIdle);
        EXPECT_EQ(graph.SeenPasses(), 0u);
    }
}

TEST(FrameGraph, StageNeverGoesDownAndRepeatsAreListedOnce) {
    ReportCapture::Reset(0);
    rtx_frame_graph graph(ReportCapture::kSink);
    // Finishing the bloom moves the graph to the post stage, and the later 2D passes belong to the
    // earlier scene stage without pulling it back. Five passes leave three names in the trail.
    // Level 0 silences the reports, but stage and trail are still kept.
    for (int pass : {kPassDrawBuffer, kPassInterface2D, kPassFinishBloom, kPassInterface2D, kPassInterface2D}) {
        graph.Pass(pass);
    }
    EXPECT_EQ(graph.Stage(), kStagePost);
    EXPECT_STREQ(graph.Trail(), "draw_buffer -> ui_2d -> finish_bloom");
    EXPECT_THAT(ReportCapture::warnings, IsEmpty());
}

TEST(FrameGraph, ListEndingUnswappedLeavesTheNextListIdle) {
    ReportCapture::Reset(1);
    rtx_frame_graph graph(ReportCapture::kSink);
    graph.Pass(kPassDrawBuffer);
    graph.End(false);
    // The unswapped end left the graph idle, so this swap is judged as the first pass of a new
    // list and the earlier draw_buffer does not count for it. No missing-swap warning follows,
    // because the pass itself was recorded.
    graph.Pass(kPassSwapBuffers);
    graph.End(true);
    EXPECT_THAT(ReportCapture::warnings,
                ElementsAre("RTX frame graph: command list ended before swap_buffers\n",
                            "RTX frame graph: pass 'swap_buffers' occurred before draw_buffer\n",
                            "RTX frame graph: lifecycle missing draw_buffer pass\n"));
}

TEST(FrameGraph, TrailIsCutWhenFull) {
    ReportCapture::Reset(2);
    rtx_frame_graph graph(ReportCapture::kSink);
    for (int pass = kPassDrawBuffer; pass <= kPassSwapBuffers; ++pass) graph.Pass(pass);
    // Numbers from 8 on have no name of their own but still lengthen the trail, enough to overrun
    // it. It then stops one character short of kTrailSize, leaving room for the terminator.
    for (int pass = 8; pass < 32; ++pass) graph.Pass(pass);
    EXPECT_EQ(std::string(graph.Trail()).size(), size_t(rtx_frame_graph::kTrailSize - 1));
    // A further pass, numbered past the range used above, arrives when the trail is already full;
    // the frame must still end with exactly one developer message.
    graph.Pass(40);
    graph.End(true);
    ASSERT_EQ(ReportCapture::developer.size(), 1u);
}

TEST(FrameGraph, Names) {
    EXPECT_STREQ(RB_FrameGraphPassName(kPassTrace), "rt_trace");
    // 8 is the first number past the named passes and -1 lies below them, so both ends of the name
    // lookup are tried.
    EXPECT_STREQ(RB_FrameGraphPassName(8), "unknown");
    EXPECT_STREQ(RB_FrameGraphPassName(-1), "unknown");
    EXPECT_STREQ(RB_FrameGraphStageName(kStagePresent), "present");
    EXPECT_STREQ(RB_FrameGraphStageName(5), "unknown");
    EXPECT_EQ(RB_FrameGraphPassStage(9), kStageIdle);
}

}  // namespace
