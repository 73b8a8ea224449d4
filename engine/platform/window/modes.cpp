// Brings the window up and down for a renderer.

#include "engine/platform/window/modes.h"

#include "base/text/text.h"
#include "engine/client/video/video_cvars.h"
#include "engine/client/video/video_modes.h"
#include "engine/common/cvar/cvar.h"
#include "engine/common/error.h"
#include "engine/common/frame/run_state.h"
#include "engine/common/print.h"
#include "engine/platform/input/devices.h"
#include "engine/platform/window/activity.h"
#include "engine/platform/window/gamma.h"
#include "engine/platform/window/window.h"

namespace {

constexpr int kHighColorBits = 16;
constexpr int kShallowDepthBits = 16;
constexpr int kFullDepthBits = 24;

// Belongs to the renderer. BeginStart sets it and GLW_ForgetRendererConfig clears it; the
// functions that record sizes and depths write through it, so they need a start to have begun.
GlConfig* rendererConfig;
PixelSize configuredSize;

CvarRecord* maskMinidriver;
CvarRecord* stereoEnabled;
CvarRecord* verbose;

// GLW_StartOpenGL registers these before it loads a driver, because GLW_LoadDriverAndSetMode reads
// `maskMinidriver` at once. GLW_WantsStereo and GLW_IsVerbose depend on the registration too.
constexpr CvarSpec kDriverCvars[] = {
    {&maskMinidriver, "r_maskMinidriver", "0", kCvarLatched,
     "If set to 1, then a mini driver will be treated as a normal ICD."},
    {&stereoEnabled, "r_stereoEnabled", "0", kCvarArchiveIfChanged | kCvarLatched,
     "Enable stereo rendering for techniques like shutter glasses."},
    {&verbose, "r_verbose", "0", 0, "Turns on additional startup information when renderer is starting up."},
};

ModeRequest WantedMode(bool vulkan) {
    const bool fullscreen = clVideoCvars.fullscreen->integer && !Com_IsHeadless();
    return {CL_ActiveVideoMode(fullscreen), clVideoCvars.modeFullscreen->text, clVideoCvars.colorBits->integer,
            fullscreen, vulkan};
}

ModeResult TryMode(const ModeRequest& request) {
    const ModeResult result = GLW_SetMode(request);
    // Taken from the window's state and not from the request, since a full-screen request may end
    // in a window.
    rendererConfig->fullscreen = windowState.fullscreen;
    if (result == ModeResult::kWindowedInstead) Com_ConsolePrintf("...WARNING: fullscreen unavailable in this mode\n");
    if (result == ModeResult::kFailed)
        Com_ConsolePrintf("...WARNING: could not set the given mode (%d)\n", request.mode);
    return result;
}

// The first try must give exactly what was asked for: a window in place of full screen also leads
// to the safe mode. After that, a window is good enough, and only kFailed counts as failure.
bool SetWantedOrSafeMode() {
    const ModeRequest wanted = WantedMode(false);
    const ModeRequest safe = {kVideoModeSafe, "", kHighColorBits, !Com_IsHeadless(), false};
    const ModeResult result = TryMode(wanted);
    if (result == ModeResult::kDone) return true;
    const bool wasSafe =
        wanted.mode == safe.mode && wanted.colorBits == safe.colorBits && wanted.fullscreen == safe.fullscreen;
    // When the wanted mode was the safe one already, its result stands and the mode is not tried
    // twice.
    return (wasSafe ? result : TryMode(safe)) != ModeResult::kFailed;
}

bool GLW_LoadDriverAndSetMode(const char* driver) {
    // With "r_maskMinidriver" set, a driver of any name is treated as an installed one.
    const bool installed = B_SameTextNoCase(driver, kSystemGlDriver) || maskMinidriver->integer;
    rendererConfig->driverKind = installed ? kDriverInstalled : kDriverStandalone;
    if (!installed) Com_ConsolePrintf("...assuming '%s' is a standalone driver\n", driver);

    Com_ConsolePrintf("...initializing GL\n");
    if (GLW_LoadGLDriver(driver) && SetWantedOrSafeMode()) return true;
    // The window goes with its context before the library that the context came from. This also
    // runs when the driver did not load, so that the next driver starts from nothing.
    GLW_DestroyWindow();
    Com_ConsolePrintf("...shutting down GL\n");
    GLW_UnloadGLDriver(true);
    return false;
}

void BeginStart(const char* api, GlConfig* config) {
    Com_ConsolePrintf("Initializing %s subsystem\n", api);
    // A window from an earlier start may be replaced, so the devices are let go here; FinishStart
    // brings them up again.
    if (WIN_Exists()) IN_ShutdownDevices();
    rendererConfig = config;
    config->hardwareKind = kHardwareGeneric;
}

void FinishStart() {
    if (!Com_IsHeadless()) WIN_Show();
    IN_Initialize();
    WIN_PumpMessages();
    // Comes after the pump, so that keys pressed by messages that waited during the start are let
    // go as well.
    WIN_ResetInputState(true);
}

void CloseWindow(const char* api) {
    IN_ShutdownDevices();
    Com_ConsolePrintf("Shutting down %s subsystem\n", api);
    // The ramp is the display's and not the window's, so it would stay on the desktop after the
    // window is gone.
    GLW_RestoreGamma();
    GLW_DestroyWindow();
}

}  // namespace

GlConfig& GLW_Config() { return *rendererConfig; }

PixelSize GLW_ConfiguredSize() { return configuredSize; }

void GLW_ForgetRendererConfig() { rendererConfig = nullptr; }

std::optional<PixelSize> GLW_ResolveMode(const ModeRequest& request, PixelSize monitor) {
    Com_ConsolePrintf("...setting mode %d:", request.mode);
    VideoModeSize size;
    // An invalid mode returns before anything is recorded, so the configuration and
    // `configuredSize` keep their earlier values.
    if (!CL_VideoModeSize(size, request.mode, request.modeText, monitor.width, monitor.height, request.fullscreen)) {
        Com_ConsolePrintf(" invalid mode\n");
        return std::nullopt;
    }
    Com_ConsolePrintf(" %d %d %s\n", size.width, size.height, request.fullscreen ? "FS" : "W");
    rendererConfig->windowAspect = size.aspect;
    GLW_RecordClientSize({size.width, size.height});
    return configuredSize;
}

// Keeps `configuredSize` and the renderer's copy of it in step; set the size through here and not
// in one place alone.
void GLW_RecordClientSize(PixelSize size) {
    configuredSize = size;
    rendererConfig->videoWidth = size.width;
    rendererConfig->videoHeight = size.height;
}

BufferDepths GLW_WantedDepths(int colorBits, bool vulkan) {
    int depth = clVideoCvars.depthBits->integer;
    // A depth of 0 in the cvar follows the colour: 32 bits of colour get 24 of depth, 16 get 16.
    if (depth == 0) depth = colorBits > kHighColorBits ? kFullDepthBits : kShallowDepthBits;
    // At a depth of 16, OpenGL still gets the stencil bits of the cvar, while Vulkan gets none.
    const bool hasRoomForStencil = depth >= (vulkan ? kFullDepthBits : kShallowDepthBits);
    return {colorBits, depth, hasRoomForStencil ? clVideoCvars.stencilBits->integer : 0};
}

void GLW_RecordDepths(const BufferDepths& depths) {
    rendererConfig->colorBits = depths.color;
    rendererConfig->depthBits = depths.depth;
    rendererConfig->stencilBits = depths.stencil;
}

bool GLW_IsBetterFormat(const BufferDepths& candidate, const BufferDepths& best, const BufferDepths& request) {
    const auto improves = [&](int BufferDepths::*bits, bool moreIsBetter) {
        // A best that matches the request exactly is never replaced. An exact candidate wins even
        // with fewer bits: for a request of 24, it takes the place of a best of 32. Otherwise more
        // bits win, so 24 beats 16 when 32 were asked for.
        return best.*bits != request.*bits &&
               (candidate.*bits == request.*bits || (moreIsBetter && candidate.*bits > best.*bits));
    };
    // A buffer decides only when the ones before it are alike, so a better depth never buys a worse colour.
    if (candidate.color != best.color) return improves(&BufferDepths::color, true);
    if (candidate.depth != best.depth) return improves(&BufferDepths::depth, true);
    // Without a stencil request, a candidate with 0 bits replaces a best with 8, but one with 8
    // never replaces one with 0.
    return improves(&BufferDepths::stencil, request.stencil > 0);
}

bool GLW_WantsStereo() { return stereoEnabled->integer != 0; }

bool GLW_WantsDebugContext() {
    return B_SameTextNoCase(clVideoCvars.renderer->text, "glx") && Cvar_IntOf("r_glxDebug") != 0;
}

bool GLW_IsVerbose() { return verbose->integer != 0; }

void GLW_StartOpenGL(GlConfig* config) {
    BeginStart("OpenGL", config);
    Cvar_RegisterAll(kDriverCvars);
    if (CvarRecord* driver = clVideoCvars.glDriver; !GLW_LoadDriverAndSetMode(driver->text)) {
        // The system's driver is the last resort, and it is not tried a second time when it was
        // the one that failed.
        if (B_SameTextNoCase(driver->text, kSystemGlDriver) || !GLW_LoadDriverAndSetMode(kSystemGlDriver)) {
            Com_RaiseError(kErrorFatal, "GLW_StartOpenGL() - could not load OpenGL subsystem\n");
        }
        Cvar_Store(driver->name, kSystemGlDriver);
        // The stored driver is the one already running, so the cvar must not look like a change
        // that still waits.
        driver->modified = false;
    }
    // Makes the first GLimp_EndFrame pass the interval to the new context, even if the cvar has
    // not changed since the last one.
    if (GLW_FindSwapControl()) clVideoCvars.swapInterval->modified = true;
    FinishStart();
}

void GLimp_EndFrame() {
    if (CvarRecord* interval = clVideoCvars.swapInterval; interval->modified) {
        interval->modified = false;
        GLW_SetSwapInterval(interval->integer);
    }
    // Drawing went straight to the visible buffer, so there is nothing to swap. A changed swap
    // interval has been handled by then.
    if (B_SameTextNoCase(clVideoCvars.drawBuffer->text, "GL_FRONT")) return;
    if (!GLW_SwapBuffers()) Com_RaiseError(kErrorFatal, "GLimp_EndFrame() - SwapBuffers() failed!\n");
}

void GLW_ShutdownOpenGL(bool unloadDriver) {
    // Without a loaded driver there is nothing to undo, which makes a repeated call harmless.
    if (!GLW_GLDriverIsLoaded()) return;
    CloseWindow("OpenGL");
    Com_ConsolePrintf("...shutting down GL\n");
    GLW_UnloadGLDriver(unloadDriver);
}

void GLW_StartVulkan(GlConfig* config) {
    BeginStart("Vulkan", config);
    Com_ConsolePrintf("...initializing VK\n");
    // There is no safe mode to fall back on here: even a window in place of full screen ends the
    // start. Whatever was set up is taken down before the error is raised.
    if (!GLW_LoadVulkanLoader() || TryMode(WantedMode(true)) != ModeResult::kDone) {
        GLW_ShutdownVulkan(true);
        Com_RaiseError(kErrorFatal, "GLW_StartVulkan() - could not load Vulkan subsystem\n");
    }
    config->driverKind = kDriverInstalled;
    FinishStart();
}

void GLW_ShutdownVulkan(bool unloadLoader) {
    CloseWindow("Vulkan");
    Com_ConsolePrintf("...shutting down VK\n");
    GLW_UnloadVulkanLoader(unloadLoader);
}

void GLW_QueryDisplayOutput(DisplayOutputInfo* info) {
    if (!info) return;
    *info = {.valid = WIN_Exists(), .displayId = -1, .headroom = 1};
    // Equal levels go with a headroom of 1. These defaults come first because
    // GLW_DescribeDisplayOutput then fills in what the system knows.
    info->sdrWhiteNits = info->peakNits = info->fullFrameNits = kDefaultSdrWhiteNits;
    if (info->valid) B_strncpyz(info->displayName, GLW_DisplayName());
    GLW_DescribeDisplayOutput(*info);
}
