/*
 * Changes the display mode for fullscreen play and creates or closes the window to match.
 * GLW_SetMode settles the size, enters or leaves fullscreen, and then creates the window, falling
 * back to a windowed one if no fullscreen mode can be set. windowState.fullscreen records whether
 * a changed mode is in force. desktopMode holds the settings read after the last restore, and
 * appliedMode the last request that succeeded, for GLW_ReapplyFullscreenMode.
 */
#include "engine/client/video/video_cvars.h"
#include "engine/common/frame/run_state.h"
#include "engine/common/print.h"
#include "engine/platform/win32/desktop/main_window.h"
#include "engine/platform/win32/desktop/monitor.h"
#include "engine/platform/window/activity.h"
#include "engine/platform/window/modes.h"

namespace {

constexpr int kMinColorBits = 15;
/// Three bytes for each pixel, which few drivers can draw a window in.
constexpr int kPackedColorBits = 24;

constexpr const char* kLowDepthWarning = "It is highly unlikely that a correct\nwindowed display can be initialized "
                                         "with\nthe current desktop display depth.  Select\n"
                                         "'OK' to try anyway.  Press 'Cancel' if you\nhave a 3Dfx Voodoo, Voodoo-2, or "
                                         "Voodoo Rush\n3D accelerator installed, or if you otherwise\n"
                                         "wish to quit.";

// Empty until the first GLW_SetMode, which fills it before changing anything.
std::optional<DEVMODEA> desktopMode;
DEVMODEA appliedMode;

const char* Device() { return GLW_CurrentMonitor().DeviceOrNull(); }

/// One of the monitor's list, or ENUM_CURRENT_SETTINGS.
std::optional<DEVMODEA> ModeAt(DWORD index) {
    // The system requires dmSize to be set before it fills the structure.
    DEVMODEA mode = {.dmSize = sizeof(mode)};
    return EnumDisplaySettingsA(Device(), index, &mode) ? std::optional(mode) : std::nullopt;
}

bool Covers(const DEVMODEA& mode, const DEVMODEA& wanted) {
    return mode.dmPelsWidth >= wanted.dmPelsWidth && mode.dmPelsHeight >= wanted.dmPelsHeight;
}

LONG GLW_ChangeDisplayMode(DEVMODEA wanted) {
    const std::optional<DEVMODEA> now = ModeAt(ENUM_CURRENT_SETTINGS);
    if (!now) return DISP_CHANGE_FAILED;
    // Covering each other means equal sizes. A depth or rate of zero in the request matches
    // whatever is set, so asking for 1920x1080 with both zero changes nothing on a 1920x1080
    // desktop at 60 Hz.
    const bool isSet = Covers(*now, wanted) && Covers(wanted, *now) && now->dmDisplayFrequency != 0 &&
                       (!wanted.dmBitsPerPel || wanted.dmBitsPerPel == now->dmBitsPerPel) &&
                       (!wanted.dmDisplayFrequency || wanted.dmDisplayFrequency == now->dmDisplayFrequency);
    // A request with no fields set names no mode at all, as with appliedMode before the first
    // success, so the desktop's mode takes its place.
    if (wanted.dmFields == 0 && desktopMode) wanted = *desktopMode;
    // CDS_FULLSCREEN marks the change as temporary, and is passed only when the monitor has a
    // device name.
    const LONG result =
        isSet ? DISP_CHANGE_SUCCESSFUL
              : ChangeDisplaySettingsExA(Device(), &wanted, nullptr, Device() ? CDS_FULLSCREEN : 0, nullptr);
    if (result == DISP_CHANGE_SUCCESSFUL) appliedMode = wanted;
    return result;
}

void PrintChangeError(const char* prefix, LONG result) {
    Com_ConsolePrint(prefix);
    switch (result) {
        case DISP_CHANGE_RESTART: return Com_ConsolePrintf("restart required\n");
        case DISP_CHANGE_FAILED: return Com_ConsolePrintf("DISP_CHANGE_FAILED\n");
        case DISP_CHANGE_BADMODE: return Com_ConsolePrintf("bad mode\n");
        case DISP_CHANGE_NOTUPDATED: return Com_ConsolePrintf("not updated\n");
        case DISP_CHANGE_BADFLAGS: return Com_ConsolePrintf("bad flags\n");
        case DISP_CHANGE_BADPARAM: return Com_ConsolePrintf("bad param\n");
        default: return Com_ConsolePrintf("unknown error %d\n", static_cast<int>(result));
    }
}

void LeaveFullscreen() {
    Com_ConsolePrintf("...restoring display settings\n");
    GLW_RestoreDesktopMode();
    windowState.fullscreen = false;
}

bool DesktopDepthIsAcceptable(const ModeRequest& request) {
    const int depth = GLW_CurrentMonitor().colorBits;
    // Depths such as 16 and 32 pass at once, while 8 and 24 go on to the checks below.
    if (depth >= kMinColorBits && depth != kPackedColorBits) return true;
    if (request.colorBits != 0 && (request.fullscreen || request.colorBits < kMinColorBits)) return true;
    // With no one there to answer a message box, the attempt goes ahead with a warning.
    if (Com_IsHeadless()) {
        Com_ConsolePrintf("^3...low desktop color depth (%d bits), trying anyway\n", depth);
        return true;
    }
    return MessageBoxA(nullptr, kLowDepthWarning, "Low Desktop Color Depth", MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
}

DEVMODEA FullscreenMode(PixelSize size, int colorBits) {
    // The system heeds only the members named in dmFields, so depth and rate get their flags
    // further down, and only when they are not zero.
    DEVMODEA mode = {.dmSize = sizeof(mode), .dmFields = DM_PELSWIDTH | DM_PELSHEIGHT};
    mode.dmPelsWidth = size.width;
    mode.dmPelsHeight = size.height;
    mode.dmBitsPerPel = colorBits;
    mode.dmDisplayFrequency = clVideoCvars.displayRefresh->integer;
    // The desktop's rate is borrowed only for sizes that fit within the desktop's, as a larger
    // mode may not offer it. From 1920x1080 at 144 Hz, a request for 1280x720 gets 144 Hz, while
    // 2560x1440 leaves the rate to the driver.
    if (!mode.dmDisplayFrequency && desktopMode && desktopMode->dmDisplayFrequency && Covers(*desktopMode, mode)) {
        mode.dmDisplayFrequency = desktopMode->dmDisplayFrequency;
        Com_ConsolePrintf("...using desktop refresh rate: %iHz\n", static_cast<int>(mode.dmDisplayFrequency));
    }
    if (mode.dmDisplayFrequency) mode.dmFields |= DM_DISPLAYFREQUENCY;
    if (colorBits) {
        mode.dmFields |= DM_BITSPERPEL;
        Com_ConsolePrintf("...using colorsbits of %d\n", colorBits);
    } else {
        Com_ConsolePrintf("...using desktop display depth of %d\n", GLW_CurrentMonitor().colorBits);
    }
    return mode;
}

LONG ChangeToLargerMode(const DEVMODEA& wanted) {
    for (DWORD index = 0; const std::optional<DEVMODEA> mode = ModeAt(index); ++index) {
        // Takes the first fit in the order the driver lists its modes, which need not be the
        // smallest, and tries no other if that one is refused. For 1024x768, a list of 800x600 and
        // then 1280x1024 gives the second, if it has at least 15 bits.
        if (Covers(*mode, wanted) && mode->dmBitsPerPel >= kMinColorBits) return GLW_ChangeDisplayMode(*mode);
    }
    return DISP_CHANGE_BADMODE;
}

bool EnterFullscreen(DEVMODEA wanted) {
    Com_ConsolePrintf("...calling CDS: ");
    LONG result = GLW_ChangeDisplayMode(wanted);
    // The rate may have been borrowed from the desktop, so one more try leaves it to the driver. A
    // rate set through displayRefresh is not dropped.
    if (result != DISP_CHANGE_SUCCESSFUL && wanted.dmDisplayFrequency && !clVideoCvars.displayRefresh->integer) {
        wanted.dmDisplayFrequency = 0;
        // Both the value and its flag must go: GLW_ChangeDisplayMode compares the value, and the
        // system looks at the flag.
        wanted.dmFields &= ~DM_DISPLAYFREQUENCY;
        result = GLW_ChangeDisplayMode(wanted);
    }
    if (result == DISP_CHANGE_SUCCESSFUL) {
        Com_ConsolePrintf("ok\n");
        return true;
    }
    PrintChangeError("failed, ", result);
    Com_ConsolePrintf("...trying next higher resolution:");
    result = ChangeToLargerMode(wanted);
    result == DISP_CHANGE_SUCCESSFUL ? Com_ConsolePrintf(" ok\n") : PrintChangeError(" failed, ", result);
    return result == DISP_CHANGE_SUCCESSFUL;
}

}  // namespace

void GLW_RestoreDesktopMode() {
    // A null mode returns the monitor to the settings stored in the registry. Reading them back
    // afterwards keeps desktopMode current if the user has changed the desktop meanwhile.
    ChangeDisplaySettingsExA(Device(), nullptr, nullptr, 0, nullptr);
    desktopMode = ModeAt(ENUM_CURRENT_SETTINGS);
}

void GLW_ReapplyFullscreenMode() { GLW_ChangeDisplayMode(appliedMode); }

ModeResult GLW_SetMode(const ModeRequest& request) {
    GLW_UpdateModeChangeMonitor(clVideoCvars.xPos->integer, clVideoCvars.yPos->integer);
    // Done before any mode change, so that desktopMode describes the desktop and not a mode set
    // here.
    if (!desktopMode) GLW_RestoreDesktopMode();

    const RECT monitor = GLW_CurrentMonitor().rectangle;
    const std::optional<PixelSize> size = GLW_ResolveMode(request, {Width(monitor), Height(monitor)});
    if (!size || !DesktopDepthIsAcceptable(request)) return ModeResult::kFailed;

    if (!request.fullscreen) {
        // The desktop's mode comes back before the window is created, so the window is made on the
        // restored desktop.
        if (windowState.fullscreen) LeaveFullscreen();
    } else if (const DEVMODEA wanted = FullscreenMode(*size, request.colorBits); windowState.fullscreen) {
        Com_ConsolePrintf("...already fullscreen, avoiding redundant CDS\n");
    } else {
        windowState.fullscreen = EnterFullscreen(wanted);
        // Puts the desktop back after the failed attempts and reads its mode again, before a
        // window is created on it.
        if (!windowState.fullscreen) GLW_RestoreDesktopMode();
    }

    // Uses the state that was reached and not the one requested, so a failed switch still gives a
    // window.
    if (!GLW_CreateWindow(*size, request.colorBits, windowState.fullscreen, request.vulkan)) {
        if (windowState.fullscreen) LeaveFullscreen();
        return ModeResult::kFailed;
    }
    // Reads back the rate in force, since the driver may have chosen it.
    if (const std::optional<DEVMODEA> mode = ModeAt(ENUM_CURRENT_SETTINGS))
        GLW_Config().displayFrequency = static_cast<int>(mode->dmDisplayFrequency);
    // The two differ only when fullscreen was asked for and could not be entered.
    return request.fullscreen == windowState.fullscreen ? ModeResult::kDone : ModeResult::kWindowedInstead;
}

void GLW_DestroyWindow() {
    // The context goes before the window it draws in, and the desktop's mode returns once the
    // window is closed.
    GLW_ReleaseContext();
    if (WIN_Exists()) Com_ConsolePrintf("...destroying window\n");
    GLW_CloseWindow();
    if (windowState.fullscreen) LeaveFullscreen();
}
