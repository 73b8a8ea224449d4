#pragma once

#include <cstdint>

#include "renderer/rtx/spine/diagnostics.h"

// The frame graph check: every command that draws records a named pass, and the check reports passes that come
// before the frame began, passes that go back to an earlier stage of the frame, and frames that lack their first
// or last pass. It never changes what is drawn.

/// The passes a command records, in the order a frame normally meets them.
enum rtx_frame_pass : int {
    kPassDrawBuffer = 0,
    kPassClearColor = 1,
    kPassClearDepth = 2,
    kPassDrawSurfaces = 3,
    kPassTrace = 4,
    kPassInterface2D = 5,
    kPassFinishBloom = 6,
    kPassSwapBuffers = 7,
};

/// How far a frame has come. The stage never goes down within a frame.
enum rtx_frame_stage : int {
    kStageIdle = 0,
    kStageSetup = 1,
    kStageScene = 2,
    kStagePost = 3,
    kStagePresent = 4,
};

/// "unknown" for any other number.
const char* RB_FrameGraphPassName(int pass);
const char* RB_FrameGraphStageName(int stage);
/// kStageIdle for a pass that is not in the table.
int RB_FrameGraphPassStage(int pass);

/// The state of the frame being recorded.
class rtx_frame_graph {
public:
    /// The names of the passes in first-seen order, joined by " -> ".
    static constexpr int kTrailSize = 192;

    explicit rtx_frame_graph(const rtx_diagnostics& sink) : sink_(sink) {}

    /// Records one pass of the current frame.
    void Pass(int pass);
    /// Closes the frame: `swapped` when the swap-buffers command ends it, false when the command list does.
    void End(bool swapped);

    int Stage() const { return stage_; }
    uint32_t SeenPasses() const { return seen_; }
    const char* Trail() const { return trail_; }

private:
    void Reset();
    void AddToTrail(int pass);

    const rtx_diagnostics& sink_;
    int stage_ = kStageIdle;
    uint32_t seen_ = 0;
    char trail_[kTrailSize] = {};
};

/// The module's frame graph, reporting by rtx_debug_framegraph.
void RB_FrameGraphPass(int pass);
void RB_FrameGraphEnd(bool swapped);
