#pragma once

// Mode numbers: 0 and up pick from a table, and these two are special.
constexpr int kVideoModeDesktop = -2;
constexpr int kVideoModeCustom = -1;
/// 640 x 480.
constexpr int kVideoModeSafe = 3;

struct VideoModeSize {
    int width, height;
    float aspect;
};

/// In full screen, a mode text that is not empty replaces the number. A desktop size of 0 is unknown. False for a mode
/// that does not exist.
bool CL_VideoModeSize(VideoModeSize& size, int mode, const char* fullscreenModeText, int desktopWidth,
                      int desktopHeight, bool fullscreen);
int CL_ActiveVideoMode(bool fullscreen);

void CL_ModeList_f();
