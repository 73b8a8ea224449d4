/*
 * Tracks the passes of one frame: Pass looks up the stage of a pass number, warns about a bad
 * order, raises the stored stage and adds the pass to the trail. End warns about a missing first
 * or last pass, prints the trail at the tracing level and resets for the next frame. The seen mask
 * links the two: it keeps repeated passes out of the trail and tells End whether there is a frame
 * to close. The state is recorded at every report level; the sink's level decides only what is
 * printed.
 */
#include "renderer/rtx/spine/frame_graph.h"

#include <cstring>

#include "base/text/format.h"

namespace {

struct PassRow {
    const char* name;
    rtx_frame_stage stage;
};
// Indexed by pass number, so the rows must keep the order of rtx_frame_pass.
constexpr PassRow kPasses[] = {
    {"draw_buffer", kStageSetup}, {"clear_color", kStageSetup},    {"clear_depth", kStageSetup},
    {"draw_surfs", kStageScene},  {"rt_trace", kStageScene},       {"ui_2d", kStageScene},
    {"finish_bloom", kStagePost}, {"swap_buffers", kStagePresent},
};
constexpr const char* kStageNames[] = {"idle", "setup", "scene", "post", "present"};
constexpr const char* kUnknownName = "unknown";
constexpr const char* kTrailJoin = " -> ";

bool IsTablePass(int pass) { return pass >= 0 && pass < int(std::size(kPasses)); }
/// The seen mask has a bit for each pass number it can hold.
constexpr int kMaskBits = 32;
// Numbers outside 0 to 31 give 0, which keeps the shift defined; pass 3 gives 8.
uint32_t PassBit(int pass) { return pass >= 0 && pass < kMaskBits ? 1u << pass : 0; }

}  // namespace

const char* RB_FrameGraphPassName(int pass) { return IsTablePass(pass) ? kPasses[pass].name : kUnknownName; }

const char* RB_FrameGraphStageName(int stage) {
    return stage >= 0 && stage < int(std::size(kStageNames)) ? kStageNames[stage] : kUnknownName;
}

int RB_FrameGraphPassStage(int pass) { return IsTablePass(pass) ? kPasses[pass].stage : kStageIdle; }

void rtx_frame_graph::Reset() {
    stage_ = kStageIdle;
    seen_ = 0;
    trail_[0] = '\0';
}

void rtx_frame_graph::AddToTrail(int pass) {
    const uint32_t bit = PassBit(pass);
    if (!bit || (seen_ & bit)) return;
    // A name that does not fit is cut; the trail stays terminated.
    B_AppendFormat(trail_, "%s%s", trail_[0] ? kTrailJoin : "", RB_FrameGraphPassName(pass));
    seen_ |= bit;
}

void rtx_frame_graph::Pass(int pass) {
    const bool warn = sink_.level() >= kCheckWarnings;
    const int stage = RB_FrameGraphPassStage(pass);
    if (pass == kPassDrawBuffer) {
        // A non-empty mask means that passes recorded since the last reset were not closed by End.
        if (seen_ && warn) {
            rtx_report_warning(sink_, "RTX frame graph: restarting lifecycle at draw_buffer (stage: %s)\n",
                               RB_FrameGraphStageName(stage_));
        }
        Reset();
    } else if (stage_ == kStageIdle && warn) {
        rtx_report_warning(sink_, "RTX frame graph: pass '%s' occurred before draw_buffer\n",
                           RB_FrameGraphPassName(pass));
    }
    // For example, clear_color (stage 1) after ui_2d (stage 2) warns, and the stage stays 2.
    if (stage < stage_ && warn) {
        rtx_report_warning(sink_, "RTX frame graph: out-of-order pass transition %s -> %s (%s)\n",
                           RB_FrameGraphStageName(stage_), RB_FrameGraphStageName(stage), RB_FrameGraphPassName(pass));
    }
    if (stage > stage_) stage_ = stage;
    AddToTrail(pass);
}

void rtx_frame_graph::End(bool swapped) {
    // After End(true) has reset the state, an End(false) with no pass in between stops here
    // without warnings.
    if (!seen_) return;
    const int level = sink_.level();
    if (level >= kCheckWarnings) {
        if (!(seen_ & PassBit(kPassDrawBuffer))) {
            rtx_report_warning(sink_, "RTX frame graph: lifecycle missing draw_buffer pass\n");
        }
        if (!swapped) {
            rtx_report_warning(sink_, "RTX frame graph: command list ended before swap_buffers\n");
        } else if (!(seen_ & PassBit(kPassSwapBuffers))) {
            rtx_report_warning(sink_, "RTX frame graph: lifecycle missing swap_buffers pass\n");
        }
    }
    if (level >= kCheckTrace && trail_[0]) rtx_report_developer(sink_, "RTX frame graph: %s\n", trail_);
    Reset();
}
