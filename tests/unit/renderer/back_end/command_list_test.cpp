#include "renderer/common/commands/render_commands.h"
#include "tests/unit/renderer/back_end/back_end_test.h"

namespace {

using CommandList = BackEndTest;
using testing::ElementsAre;

TEST_F(CommandList, AFullListStillTakesTheEndOfTheFrame) {
    for (size_t i = 0; i < RenderCommandBuffer::kCapacity; ++i) RE_FinishBloom();
    ASSERT_TRUE(renderCommands.Add<SwapBuffersCommand>());
    R_FlushRenderCommands();
    EXPECT_EQ(testBackend.executed.back(), CMD_SWAP_BUFFERS);
}

TEST_F(CommandList, AnaglyphFramesClearBeforeTheyMask) {
    engine.SetCvar("r_anaglyphMode", "1").modified = false;
    engine.SetCvar("r_fastsky", "1");
    RE_BeginFrame(kStereoLeft);
    RE_BeginFrame(kStereoRight);
    R_FlushRenderCommands();
    EXPECT_THAT(testBackend.executed, ElementsAre(CMD_DRAW_BUFFER, CMD_CLEAR, CMD_COLOR_MASK, CMD_DRAW_BUFFER,
                                                  CMD_CLEAR_DEPTH, CMD_COLOR_MASK));
    EXPECT_EQ(ErrorOf([] { RE_BeginFrame(kStereoCenter); }), "RE_BeginFrame: Stereo is enabled, but stereoFrame was 0");

    EXPECT_EQ(R_AnaglyphColorMask(kStereoRight, 1), (ColorMask{false, true, true, true}));
    EXPECT_EQ(R_AnaglyphColorMask(kStereoLeft, 4), (ColorMask{false, true, false, true}));
    EXPECT_EQ(R_AnaglyphColorMask(kStereoLeft, 6), (ColorMask{false, false, true, true}));
}

TEST_F(CommandList, SwitchingAnaglyphOnClearsBeforeTheFirstEyeOnly) {
    engine.SetCvar("r_anaglyphMode", "1").modified = true;
    RE_BeginFrame(kStereoLeft);
    RE_BeginFrame(kStereoRight);
    R_FlushRenderCommands();
    EXPECT_THAT(testBackend.executed, ElementsAre(CMD_DRAW_BUFFER, CMD_CLEAR, CMD_COLOR_MASK, CMD_DRAW_BUFFER,
                                                  CMD_CLEAR_DEPTH, CMD_COLOR_MASK));
}

TEST_F(CommandList, AMinimisedWindowIsDrawnOnlyForACapture) {
    services.WindowIsMinimized = [] { return true; };
    RE_FinishBloom();
    R_FlushRenderCommands();
    RE_CaptureVideoFrame(1, 1, nullptr, nullptr, false);
    RE_SetMenuBlur(0);
    RE_SetMenuBlur(5);
    R_FlushRenderCommands();
    EXPECT_THAT(testBackend.executed, ElementsAre(CMD_MENU_BLUR));
}

TEST_F(CommandList, TheFastSkyColourMayBeInAnyBase) {
    engine.SetCvar("r_fastsky", "1");
    for (const char* text : {"0xff", "255", "0377"}) {
        engine.SetCvar("r_fastSkyColor", text);
        EXPECT_EQ(R_ClearColor(), (Color{0, 0, 1, 1})) << text;
    }
}

}  // namespace
