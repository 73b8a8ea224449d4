/*
 * Checks how window sizes become a screen layout, and how cvars set by a user turn into video
 * modes and current settings. The layout tests write the shared clVideo and read the result back.
 * The cvar tests run console text first and register the cvars afterwards, since registration is
 * the step that takes up, converts or replaces what the user had set.
 */
#include <gtest/gtest.h>

#include "engine/client/screen/drawing.h"
#include "engine/client/state/cvars.h"
#include "engine/client/video/screen_layout.h"
#include "engine/client/video/video_cvars.h"
#include "engine/client/video/video_modes.h"
#include "engine/common/cvar/cvar.h"
#include "tests/support/core/test_core.h"

namespace {

void SetWindow(int width, int height) {
    clVideo.config.videoWidth = width;
    clVideo.config.videoHeight = height;
    CL_LayOutVirtualScreen();
}

TEST(ScreenLayout, CentresTheVirtualScreen) {
    const auto layout = [](int width, int height) {
        SetWindow(width, height);
        return std::tuple(clVideo.screenScale, clVideo.biasX, clVideo.biasY);
    };
    // The smaller of width / 640 and height / 480 is the scale, and the space left over is halved.
    // 1080 / 480 = 2.25 makes the screen 1440 wide, so (1920 - 1440) / 2 = 240 remains at each
    // side. A window of no size gets a scale of 1.
    EXPECT_EQ(layout(1920, 1080), std::tuple(2.25f, 240.0f, 0.0f));
    EXPECT_EQ(layout(1280, 1024), std::tuple(2.0f, 0.0f, 32.0f));
    EXPECT_EQ(layout(0, 0), std::tuple(1.0f, 0.0f, 0.0f));
}

TEST(ScreenLayout, CropsABackdropAtTheTopInAVeryWideWindow) {
    SetWindow(3200, 900);
    PictureCrop crop = {-0.5f, 0, 1.5f, 1};
    EXPECT_FALSE(CL_FitWidescreenBackdrop({0, 0, 100, 900}, crop));
    // The window is twice as wide as 16:9, so a picture of that shape filling the width has room
    // for half its height, and a centred view starts at 0.25. The narrow area above does not span
    // the window and is refused.
    ASSERT_TRUE(CL_FitWidescreenBackdrop({0, 0, 3200, 900}, crop));
    EXPECT_FLOAT_EQ(crop.s1, 0);
    EXPECT_FLOAT_EQ(crop.t1, 0.25f);
}

/// A core whose video settings the client has registered once, with the retail bridge off. The client remembers the
/// retail settings' counts for the whole program, so a registration in a fresh core can take them for the user's
/// changes and turn the bridge on; with this each test starts the same, whatever ran before it.
struct VideoCore : TestCore {
    VideoCore() {
        CL_RegisterVideoCvars();
        Cvar_Store("r_blRetailVideoBridge", "0");
    }
};

TEST(VideoCvars, AWindowFollowsRModeUntilTheUserResizesIt) {
    VideoCore core;
    const auto widthAfterRestart = [] {
        // Registering again stands for a restart: the mode is worked out from the cvars as they
        // are after it.
        CL_RegisterVideoCvars();
        VideoModeSize size{};
        CL_VideoModeSize(size, CL_ActiveVideoMode(false), "3", 1920, 1080, false);
        return size.width;
    };
    core.Run("set r_mode 6; set cl_renderer VK");
    EXPECT_EQ(widthAfterRestart(), 1024);
    EXPECT_STREQ(Cvar_TextOf("cl_renderer"), "glx");

    for (const auto& [command, width] : {std::pair{"r_mode -2", 1920}, {"r_mode -1; r_customWidth 700", 700}}) {
        core.Run(command);
        // Picks up the change made by the command before the next registration reads it. Mode -2
        // then gives the 1920 passed in above, and mode -1 the custom width.
        CL_WatchRetailVideoCvars();
        EXPECT_EQ(widthAfterRestart(), width);
    }

    CL_StoreWindowedSize(500, 400);
    EXPECT_EQ(widthAfterRestart(), 500);
}

TEST(VideoCvars, FullScreenTakesRModeAndAWindowTheRetailMode) {
    VideoCore core;
    core.Run("set r_mode 6; set r_windowedMode 5");
    CL_RegisterVideoCvars();
    EXPECT_EQ(CL_ActiveVideoMode(true), 6);
    EXPECT_EQ(CL_ActiveVideoMode(false), 5);
    CL_ModeList_f();
    const std::string list = core.TakeOutput();
    EXPECT_TRUE(list.starts_with("\nMode  0: 320x240\n")) << list;
    EXPECT_TRUE(list.ends_with("Mode 24: 4096x2160 (4K)\n\n")) << list;
}

TEST(ClientCvars, OlderSettingsAreCarriedOver) {
    const struct {
        const char *configuration, *cvar, *expected;
    } kCases[] = {
        {"set cl_drawRecording 0", "cl_demoRecordMessage", "0"},
        {"set cl_drawRecording 0; set cl_demoRecordMessage 1", "cl_drawRecording", "1"},
        {"seta cl_menuAspect 0", "cl_menuAspect", "1"},
        {"seta cl_menuAspect 0; seta cl_menuAspectPolicyVersion 1", "cl_menuAspect", "0"},
        {"set cl_enemyHighlight 2", "cl_playerHighlight", "2"},
        {"set cl_enemyHighlight 2; set cl_playerHighlight 1", "cl_playerHighlight", "1"},
        {"set cl_enemyHighlightRedColor \"208 96 96\"", "cl_playerHighlightRedColor", "255 32 0"},
    };
    for (const auto& [configuration, cvar, expected] : kCases) {
        // Each case needs a core of its own, or cvars from the row before would count as the
        // user's settings.
        TestCore core;
        core.Run(configuration);
        CL_RegisterClientCvars();
        EXPECT_STREQ(Cvar_TextOf(cvar), expected) << configuration;
    }
}

}  // namespace
