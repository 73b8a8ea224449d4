/*
 * Queues renderer commands through the front-end calls, flushes them, and compares the ids a
 * recording back end ran with the ids expected. Cvars, window services and back-end traits are set
 * before the commands are queued, because they decide which commands a frame takes and whether a
 * flush runs them. The draw-colour cases read the queue itself, before a flush, since the bytes of
 * interest are stored in the commands. Errors raised on a stereo mismatch are compared by their
 * text.
 */
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "base/math/scalar.h"
#include "renderer/common/commands/render_commands.h"
#include "tests/unit/renderer/back_end/back_end_test.h"

namespace {

using CommandList = RecordingBackEndTest;
using testing::ElementsAre;

TEST_F(CommandList, AFullListStillTakesTheEndOfTheFrame) {
    // The queue is given as many commands as its stated capacity; the swap after them must still
    // be accepted and must run last.
    for (size_t i = 0; i < RenderCommandBuffer::kCapacity; ++i) RE_FinishBloom();
    ASSERT_TRUE(renderCommands.Add<SwapBuffersCommand>());
    R_FlushRenderCommands();
    EXPECT_EQ(testBackend.executed.back(), CMD_SWAP_BUFFERS);
}

TEST_F(CommandList, AnaglyphFramesClearBeforeTheyMask) {
    // With modified cleared, the colour clear expected below can come only from r_fastsky. The
    // change of mode as a cause is tried in the next case.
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

TEST_F(CommandList, ABackEndWhosePassesClearQueuesOnlyTheDrawBuffer) {
    testBackend.traits.clearsInRenderPasses = true;
    engine.SetCvar("r_anaglyphMode", "1").modified = true;
    engine.SetCvar("r_fastsky", "1");
    RE_BeginFrame(kStereoCenter);
    // With an anaglyph mode set the client draws a field for each eye: the frame takes both, without masks.
    RE_BeginFrame(kStereoLeft);
    RE_BeginFrame(kStereoRight);
    R_FlushRenderCommands();
    EXPECT_THAT(testBackend.executed, ElementsAre(CMD_DRAW_BUFFER, CMD_DRAW_BUFFER, CMD_DRAW_BUFFER));
    engine.SetCvar("r_anaglyphMode", "0");
    EXPECT_EQ(ErrorOf([] { RE_BeginFrame(kStereoLeft); }), "RE_BeginFrame: Stereo is disabled, but stereoFrame was 1");
}

TEST_F(CommandList, AMinimisedWindowIsDrawnOnlyForACapture) {
    services.WindowIsMinimized = [] { return true; };
    // The first flush runs nothing, so the bloom never shows. The pending capture lets the second
    // flush run, and of the two blurs the one of strength 0 leaves no command.
    RE_FinishBloom();
    R_FlushRenderCommands();
    RE_CaptureVideoFrame(1, 1, nullptr, nullptr, false);
    RE_SetMenuBlur(0);
    RE_SetMenuBlur(5);
    R_FlushRenderCommands();
    EXPECT_THAT(testBackend.executed, ElementsAre(CMD_MENU_BLUR));
}

TEST_F(CommandList, ABackEndThatCannotCaptureWhileMinimisedDropsTheCaptures) {
    services.WindowIsMinimized = [] { return true; };
    testBackend.traits.refusesCapturesWhileMinimized = true;
    RE_CaptureVideoFrame(1, 1, nullptr, nullptr, false);
    ASSERT_TRUE(R_AnyCapturePending());
    RE_SetMenuBlur(5);
    // The flush must drop the blur together with the capture, clear the pending state and switch
    // cl_captureActive off.
    R_FlushRenderCommands();
    EXPECT_TRUE(testBackend.executed.empty());
    EXPECT_FALSE(R_AnyCapturePending());
    EXPECT_STREQ(services.GetCvarString("cl_captureActive"), "0");
}

TEST_F(CommandList, DrawColoursTruncateEachChannelToAByteAndWrapBeyondIt) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    // Channels are scaled by 255, truncated and cut to eight bits: 1.5 gives 382.5, then 382, then
    // 126; -0.5 gives -127, which wraps to 129; 1.004 gives 256, which wraps to 0.
    const std::vector<Color> colours = {
        {0, 0.5f, 1, 0.25f}, {0.999f, 0.001f, 0.9999f, 1}, {-0.5f, 1.5f, 1, 1},      {-2, 0, 0, 1}, {kNaN, 1, 1, 1},
        {1e10f, 0, 0, 0},    {1.0039f, 0, 1, 1.004f},      {0.3f, 0.6f, 0.7f, 0.2f},
    };
    for (const Color& colour : colours) RE_SetDrawColor(colour.data());
    RE_SetDrawColor(nullptr);
    std::vector<ByteColor> queued;
    renderCommands.ForEach([&](const auto& command) {
        // The visitor is compiled for each command type, so the branch must be constexpr: other
        // commands need not have a color member.
        if constexpr (std::is_same_v<std::decay_t<decltype(command)>, SetColorCommand>) queued.push_back(command.color);
    });
    ASSERT_EQ(queued.size(), colours.size() + 1);
    for (size_t i = 0; i < colours.size(); ++i) {
        for (size_t channel = 0; channel < 4; ++channel) {
            const auto wanted = static_cast<uint8_t>(B_FloatToInt(colours[i][channel] * 255));
            EXPECT_EQ(queued[i][channel], wanted) << i << " " << channel;
        }
    }
    EXPECT_EQ(queued.back(), (ByteColor{255, 255, 255, 255}));
}

TEST_F(CommandList, TheFastSkyColourMayBeInAnyBase) {
    engine.SetCvar("r_fastsky", "1");
    // The three texts spell 255 in hexadecimal, decimal and octal. That fills the low eight bits,
    // which are blue, while alpha is 1 without being given.
    for (const char* text : {"0xff", "255", "0377"}) {
        engine.SetCvar("r_fastSkyColor", text);
        EXPECT_EQ(R_ClearColor(), (Color{0, 0, 1, 1})) << text;
    }
}

}  // namespace
