/*
 * Feeds two values to the debug graph in a window of 2 by 100 pixels and checks the rectangles it
 * paints. A recorder stands in for the renderer, and the shared video and renderer globals are
 * cleared afterwards so that later tests start from nothing.
 */
#include <gmock/gmock.h>

#include <vector>

#include "engine/client/input/input.h"
#include "engine/client/screen/overlays.h"
#include "engine/client/screen/screen.h"
#include "engine/client/video/renderer.h"
#include "engine/client/video/screen_layout.h"
#include "tests/support/core/test_core.h"

using testing::ElementsAre;
using testing::FieldsAre;

namespace {

struct Rect {
    float x, y, width, height;
};

/// A renderer that keeps the rectangles of the pictures drawn.
struct PictureRecorder {
    // Static because the lambdas below capture nothing and so cannot reach a member of one object.
    static inline std::vector<Rect> drawn;

    PictureRecorder() {
        drawn.clear();
        clRenderer.RE_SetDrawColor = [](const float*) {};
        clRenderer.RE_DrawStretchedPic = [](float x, float y, float width, float height, float, float, float, float,
                                            ShaderHandle) {
            drawn.push_back({x, y, width, height});
        };
    }
    ~PictureRecorder() { clRenderer = {}; }
};

TEST(DebugGraph, StandsEachValueOnTheBottomEdgeWrappedIntoItsHeight) {
    TestCore core;
    CL_InitInput();
    SCR_RegisterOverlayCvars();
    PictureRecorder renderer;
    clVideo.config.videoWidth = 2;
    clVideo.config.videoHeight = 100;

    SCR_DebugGraph(40);
    SCR_DebugGraph(-5);
    core.Run("set debuggraph 1");
    // The strip is 32 high. 40 wraps to 8, so its bar starts at 100 - 8 = 92; -5 wraps upwards to
    // 27 and starts at 73.
    SCR_DrawDebugOverlays();
    // The strip, then the newest value at the right edge.
    EXPECT_THAT(PictureRecorder::drawn,
                ElementsAre(FieldsAre(0, 68, 2, 32), FieldsAre(1, 73, 1, 27), FieldsAre(0, 92, 1, 8)));

    PictureRecorder::drawn.clear();
    core.Run("set graphscale 2; set graphshift 1");
    SCR_DrawDebugOverlays();
    // The scale comes before the shift: 40 * 2 + 1 = 81, which wraps to 81 - 64 = 17.
    EXPECT_THAT(PictureRecorder::drawn.back(), FieldsAre(0, 83, 1, 17));

    PictureRecorder::drawn.clear();
    core.Run("set debuggraph 0");
    SCR_DrawDebugOverlays();
    EXPECT_TRUE(PictureRecorder::drawn.empty());

    CL_ShutdownInput();
    clVideo = {};
}

}  // namespace
