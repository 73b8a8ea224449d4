/*
 * Turns mode numbers into sizes. CL_ActiveVideoMode picks the number from the cvars, and
 * CL_VideoModeSize resolves it from the table, the desktop or the custom size. The console list
 * prints the same table, so its numbers are those that the mode cvars take.
 */
#include "engine/client/video/video_modes.h"

#include <iterator>

#include "base/math/scalar.h"
#include "base/text/numbers.h"
#include "engine/client/video/video_cvars.h"
#include "engine/common/print.h"

namespace {

struct VideoMode {
    int width, height;
    const char* remark = "";
};

// The position is the mode number, which configurations save and kVideoModeSafe relies on. New
// modes belong at the end, with kModeRange widened to match.
constexpr VideoMode kVideoModes[] = {
    {320, 240},
    {400, 300},
    {512, 384},
    {640, 480},
    {800, 600},
    {960, 720},
    {1024, 768},
    {1152, 864},
    {1280, 1024, " (5:4)"},
    {1600, 1200},
    {2048, 1536},
    {856, 480, " (wide)"},
    {1280, 960},
    {1280, 720},
    {1280, 800, " (16:10)"},
    {1366, 768},
    {1440, 900, " (16:10)"},
    {1600, 900},
    {1680, 1050, " (16:10)"},
    {1920, 1080},
    {1920, 1200, " (16:10)"},
    {2560, 1080, " (21:9)"},
    {3440, 1440, " (21:9)"},
    {3840, 2160},
    {4096, 2160, " (4K)"},
};

// A pixel aspect that is not positive counts as 1. 1600 x 1024 with square pixels gives 1.5625.
VideoModeSize SizeOf(int width, int height, float pixelAspect) {
    return {width, height,
            static_cast<float>(width) / (static_cast<float>(height) * (pixelAspect > 0 ? pixelAspect : 1))};
}

}  // namespace

bool CL_VideoModeSize(VideoModeSize& size, int mode, const char* fullscreenModeText, int desktopWidth,
                      int desktopHeight, bool fullscreen) {
    if (fullscreen && fullscreenModeText && fullscreenModeText[0]) mode = B_TextToInt(fullscreenModeText);
    // Comes after the full-screen text has been read, so that a -2 from there is caught as well.
    if (mode == kVideoModeDesktop && (desktopWidth == 0 || desktopHeight == 0)) mode = kVideoModeSafe;

    const VideoCvars& cvars = clVideoCvars;
    if (mode == kVideoModeDesktop) {
        size = SizeOf(desktopWidth, desktopHeight, cvars.customPixelAspect->value);
    } else if (mode == kVideoModeCustom) {
        // The custom mode has two sizes, one for full screen and one for a window, but a single
        // pixel aspect. The cvars must be registered by now.
        size =
            SizeOf((fullscreen ? cvars.customWidth : cvars.windowedWidth)->integer,
                   (fullscreen ? cvars.customHeight : cvars.windowedHeight)->integer, cvars.customPixelAspect->value);
    } else if (B_InRange(mode, std::ssize(kVideoModes))) {
        size = SizeOf(kVideoModes[mode].width, kVideoModes[mode].height, 1);
    } else {
        // The size is left untouched.
        return false;
    }
    return true;
}

// A window goes by the retail mode cvar and full screen by r_mode. Before registration both are
// null and the safe mode is used.
int CL_ActiveVideoMode(bool fullscreen) {
    const CvarRecord* mode = !fullscreen && clVideoCvars.windowedMode ? clVideoCvars.windowedMode : clVideoCvars.mode;
    return mode ? mode->integer : kVideoModeSafe;
}

void CL_ModeList_f() {
    Com_ConsolePrintf("\n");
    for (int number = 0; const VideoMode& mode : kVideoModes) {
        Com_ConsolePrintf("Mode %2d: %dx%d%s\n", number++, mode.width, mode.height, mode.remark);
    }
    Com_ConsolePrintf("\n");
}
