#include <gtest/gtest.h>

#include "engine/client/screen/drawing.h"
#include "engine/client/screen/screen.h"
#include "engine/client/video/renderer.h"

namespace {

/// A renderer whose faces have a line height of `lineHeight` per unit of size, or none below `smallestSize`.
struct FaceRenderer {
    static inline float lineHeight = 1;
    static inline float smallestSize = 0;
    static inline int asked = 0;

    FaceRenderer() {
        lineHeight = 1;
        smallestSize = 0;
        asked = 0;
        clRenderer.RE_DrawTTFText = [](int, int, const char*, int, float, int, float*, bool) {};
        clRenderer.RE_MeasureTTFText = [](const char*, const char*, int, float, int, TextBounds*) {};
        clRenderer.RE_GetTTFMetrics = [](int, float size, float*, float*, float* height) {
            ++asked;
            *height = size >= smallestSize ? lineHeight * size : 0;
            return true;
        };
    }
    ~FaceRenderer() {
        clRenderer = {};
        SCR_MarkUninitialized();
    }
};

TEST(ScreenText, AsksTheRendererOnceForEachFaceAndSizeUntilItStops) {
    const FaceRenderer renderer;
    FaceRenderer::smallestSize = 4;
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(SCR_HasTrueType(0, 12));
        EXPECT_TRUE(SCR_HasTrueType(1, 12));
        EXPECT_FALSE(SCR_HasTrueType(0, 2));
    }
    EXPECT_EQ(FaceRenderer::asked, 3);

    // Another renderer, or the same one started again, may draw other faces.
    SCR_MarkUninitialized();
    FaceRenderer::lineHeight = 0;
    EXPECT_FALSE(SCR_HasTrueType(0, 12));
    EXPECT_FALSE(SCR_HasTrueType(1, 12));
}

}  // namespace
