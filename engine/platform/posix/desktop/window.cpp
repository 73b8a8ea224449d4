/*
 * Opens, sizes, shows and closes the one SDL window that OpenGL or Vulkan draws into, and loads
 * either API's library through SDL. The first library load starts SDL's video subsystem, which the
 * display queries in GLW_SetMode need, and the unload that leaves neither library loaded stops it.
 * GLW_SetMode chooses a display and size, opens a hidden window if there is none, records the
 * buffer depths, then places the window or takes it to full screen; WIN_Show makes it visible. The
 * window, the GL context and the two load flags live at file level and carry the state between
 * calls.
 */
#include "engine/platform/window/window.h"

#include <SDL_vulkan.h>

#include <utility>

#include "base/text/text.h"
#include "engine/client/client.h"
#include "engine/client/video/video_cvars.h"
#include "engine/client/video/window_restore.h"
#include "engine/common/frame/startup_args.h"
#include "engine/common/print.h"
#include "engine/platform/posix/desktop/sdl_window.h"
#include "engine/platform/window/activity.h"
#include "engine/platform/window/gamma.h"
#include "engine/platform/window/modes.h"

namespace {

SDL_Window* window;
// Stays null under Vulkan, where the window has no context of its own.
SDL_GLContext context;
// Each flag stands for one library load that still has to be matched by an unload.
bool glLoaded;
bool vulkanLoaded;

// Call this directly on the result of the SDL step: SDL_GetError tells of the latest error, so
// another SDL call in between could replace the text.
bool Succeeded(bool succeeded, const char* step) {
    if (!succeeded) Com_ConsolePrintf("^3...%s failed: %s\n", step, SDL_GetError());
    return succeeded;
}

bool StartVideo() {
    // SDL counts the starts of a subsystem. Without this check, loading both OpenGL and Vulkan
    // would start video twice, and the single quit in StopVideoIfUnused would not close it.
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // SDL reads this hint while it starts, so it has to be set before SDL_InitSubSystem. It leaves
    // SIGINT and SIGTERM to the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The click that brings the window into focus also arrives as a button event.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    return Succeeded(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0, "opening the display");
}

// Callers clear their own flag first. With OpenGL unloaded and Vulkan still loaded, video keeps
// running.
void StopVideoIfUnused() {
    if (!glLoaded && !vulkanLoaded) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

/// Where the window is to be: the display, and the window's place in its usable part.
struct Placement {
    int display;
    SDL_DisplayMode desktop;
    SDL_Rect area;
};

Placement ChoosePlacement() {
    const SDL_Point corner = {clVideoCvars.xPos->integer, clVideoCvars.yPos->integer};
    // SDL answers with a negative index on failure, and display 0 then stands in.
    Placement placement = {SDL_max(SDL_GetPointDisplayIndex(&corner), 0)};
    SDL_GetDesktopDisplayMode(placement.display, &placement.desktop);
    SDL_GetDisplayUsableBounds(placement.display, &placement.area);
    return placement;
}

void AskForBuffers(const BufferDepths& depths, bool stereo) {
    constexpr int kTrueColorBits = 24;
    // 24 or 32 bits ask for 8 per channel, 16 bits for 5.
    const int channelBits = depths.color >= kTrueColorBits ? 8 : 5;
    // Drops what an earlier attempt asked for, so that OpenGLWindow's second try starts from SDL's
    // defaults.
    SDL_GL_ResetAttributes();
    for (const SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE})
        SDL_GL_SetAttribute(channel, channelBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depths.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depths.stencil);
    SDL_GL_SetAttribute(SDL_GL_STEREO, stereo);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, GLW_WantsDebugContext() ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
}

// Asks the current context, so one has to exist; a failed query leaves 0.
int Granted(SDL_GLattr attribute) {
    int value = 0;
    SDL_GL_GetAttribute(attribute, &value);
    return value;
}

// The window starts hidden at the smallest size. GLW_SetMode always places a window that it has
// just opened, so the temporary shape is not seen.
bool OpenWindow(Uint32 api) {
    window = SDL_CreateWindow(Com_WindowTitle(), 0, 0, kMinWindowSize.width, kMinWindowSize.height,
                              api | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!Succeeded(window, "creating the window")) return false;
    SDL_SetWindowMinimumSize(window, kMinWindowSize.width, kMinWindowSize.height);
    return true;
}

bool OpenGLWindow(const BufferDepths& depths) {
    // The attributes have to be set before the window is created, because they decide its pixel
    // format.
    AskForBuffers(depths, GLW_WantsStereo());
    if (!OpenWindow(SDL_WINDOW_OPENGL)) {
        // The second try keeps colour and depth but gives up stencil and stereo: {32, 24, 8}
        // becomes {32, 24, 0}.
        AskForBuffers({depths.color, depths.depth, 0}, false);
        if (!OpenWindow(SDL_WINDOW_OPENGL)) return false;
    }
    context = SDL_GL_CreateContext(window);
    // A window left without a context would make the next GLW_SetMode skip creation and go on with
    // no context.
    if (!Succeeded(context, "creating the GL context")) GLW_DestroyWindow();
    return context != nullptr;
}

// The driver may grant other depths than were asked for, so the context itself is read: 8 + 8 + 8
// gives a colour depth of 24.
void RecordContext() {
    GLW_RecordDepths({Granted(SDL_GL_RED_SIZE) + Granted(SDL_GL_GREEN_SIZE) + Granted(SDL_GL_BLUE_SIZE),
                      Granted(SDL_GL_DEPTH_SIZE), Granted(SDL_GL_STENCIL_SIZE)});
    GLW_Config().stereo = GLW_WantsStereo() && Granted(SDL_GL_STEREO);
}

void PlaceWindow(PixelSize size, const SDL_Rect& area) {
    // Full screen is left first, so that the border, size and position below apply to an ordinary
    // window.
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, clVideoCvars.noBorder->integer ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowSize(window, size.width, size.height);
    const int x = GLW_ClampPositionToArea(clVideoCvars.xPos->integer, size.width, area.x, area.w);
    const int y = GLW_ClampPositionToArea(clVideoCvars.yPos->integer, size.height, area.y, area.h);
    SDL_SetWindowPosition(window, x, y);
    Com_ConsolePrintf("...created window@%d,%d (%dx%d)\n", x, y, size.width, size.height);
}

/// Takes the display's closest mode, and changes `size` to it.
bool EnterFullscreen(PixelSize& size, const Placement& placement) {
    const int refresh = clVideoCvars.displayRefresh->integer;
    // A request for the desktop's own size with no set refresh rate needs no mode switch. On a
    // 2560x1440 desktop, 2560x1440 at 0 Hz ends here, while the same size at 144 Hz goes through
    // the mode search.
    if (size.width == placement.desktop.w && size.height == placement.desktop.h && refresh == 0) {
        return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    }
    // The leading 0 leaves the pixel format open, and a refresh of 0 leaves the rate to SDL.
    const SDL_DisplayMode wanted = {0, size.width, size.height, refresh};
    SDL_DisplayMode mode;
    if (!SDL_GetClosestDisplayMode(placement.display, &wanted, &mode) || SDL_SetWindowDisplayMode(window, &mode) != 0)
        return false;
    size = {mode.w, mode.h};
    return SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
}

}  // namespace

SDL_Window* WIN_SdlWindow() { return window; }

void* WIN_NativeWindow() { return window; }

bool WIN_Exists() { return window != nullptr; }

// Reuses an existing window and opens one only if there is none. A change between OpenGL and
// Vulkan therefore needs GLW_DestroyWindow first, since the API is fixed when the window is
// created.
ModeResult GLW_SetMode(const ModeRequest& request) {
    const Placement placement = ChoosePlacement();
    std::optional<PixelSize> size = GLW_ResolveMode(request, {placement.desktop.w, placement.desktop.h});
    if (!size) return ModeResult::kFailed;

    // A request of 0 colour bits takes the desktop's depth.
    const BufferDepths depths = GLW_WantedDepths(
        request.colorBits ? request.colorBits : SDL_BITSPERPIXEL(placement.desktop.format), request.vulkan);
    // Has to be worked out before the window is opened below: a new window has no shape to keep
    // and must be placed.
    const bool keepsShape = window && CL_WindowRestoreInProgress();
    if (!window && !(request.vulkan ? OpenWindow(SDL_WINDOW_VULKAN) : OpenGLWindow(depths))) return ModeResult::kFailed;
    // Vulkan has no GL context to ask, so the wanted depths are recorded as they are.
    request.vulkan ? GLW_RecordDepths(depths) : RecordContext();

    if (keepsShape) {
        // During a restore the window keeps its size, place and full-screen state, and the size it
        // really has replaces the requested one.
        size = WIN_ClientSize();
    } else {
        PlaceWindow(*size, placement.area);
        windowState.fullscreen =
            request.fullscreen && Succeeded(EnterFullscreen(*size, placement), "going to full screen");
    }
    GLW_RecordClientSize(*size);
    GLW_Config().displayFrequency = placement.desktop.refresh_rate;
    // Failing to reach full screen is not an error: the window is still usable, and the caller
    // learns of it from the result.
    return request.fullscreen == windowState.fullscreen ? ModeResult::kDone : ModeResult::kWindowedInstead;
}

// Also serves as the cleanup after a failed context, and does nothing when there is no window. The
// context goes before the window it was made for.
void GLW_DestroyWindow() {
    if (!window) return;
    Com_ConsolePrintf("...destroying window\n");
    if (context) SDL_GL_DeleteContext(std::exchange(context, nullptr));
    SDL_DestroyWindow(std::exchange(window, nullptr));
    windowState = {};
}

void WIN_Show() { SDL_ShowWindow(window); }

void WIN_MinimizeWindow() { SDL_MinimizeWindow(window); }

void WIN_RestoreDisplay() {
    GLW_RestoreGamma();
    if (WIN_HidesWindowAfterCrash(WIN_Exists(), windowState.fullscreen, CL_IsRunning())) SDL_HideWindow(window);
}

// Gives 0x0 without a window.
PixelSize WIN_ClientSize() {
    PixelSize size = {};
    if (window) SDL_GetWindowSize(window, &size.width, &size.height);
    return size;
}

// A repeated call keeps the library that is already loaded, whatever name it passes. For
// kSystemGlDriver SDL gets null and picks the system's own library.
bool GLW_LoadGLDriver(const char* name) {
    if (glLoaded) return true;
    glLoaded =
        StartVideo() &&
        Succeeded(SDL_GL_LoadLibrary(B_SameTextNoCase(name, kSystemGlDriver) ? nullptr : name) == 0, "loading OpenGL");
    return glLoaded;
}

bool GLW_GLDriverIsLoaded() { return glLoaded; }

void GLW_UnloadGLDriver(bool unloadLibrary) {
    // With unloadLibrary false the library and its flag stay, so the next load returns at once.
    // Otherwise the flag is cleared here, before StopVideoIfUnused reads it.
    if (!unloadLibrary || !std::exchange(glLoaded, false)) return;
    Com_ConsolePrint(kGLDriverUnloadingNotice);
    SDL_GL_UnloadLibrary();
    StopVideoIfUnused();
}

void* GLW_LookupGLFunction(const char* name) { return SDL_GL_GetProcAddress(name); }

// Trying an interval is the test itself; where it succeeds, waiting for the display's refresh is
// left switched off.
bool GLW_FindSwapControl() { return SDL_GL_SetSwapInterval(0) == 0; }

void GLW_SetSwapInterval(int interval) { SDL_GL_SetSwapInterval(interval); }

bool GLW_SwapBuffers() {
    SDL_GL_SwapWindow(window);
    // SDL_GL_SwapWindow returns nothing, so there is no failure to pass on.
    return true;
}

bool GLW_LoadVulkanLoader() {
    if (!vulkanLoaded) vulkanLoaded = StartVideo() && Succeeded(SDL_Vulkan_LoadLibrary(nullptr) == 0, "loading Vulkan");
    return vulkanLoaded;
}

void GLW_UnloadVulkanLoader(bool unloadLibrary) {
    if (!unloadLibrary || !std::exchange(vulkanLoaded, false)) return;
    SDL_Vulkan_UnloadLibrary();
    StopVideoIfUnused();
}

void* GLW_LookupVulkanFunction(void* instance, const char* name) {
    // Without the loader there is nothing to look up in.
    const auto lookUp = reinterpret_cast<void* (*)(void*, const char*)>(SDL_Vulkan_GetVkGetInstanceProcAddr());
    return lookUp ? lookUp(instance, name) : nullptr;
}

// Needs a window opened for Vulkan. On failure `surface` is left untouched.
bool GLW_CreateVulkanSurface(void* instance, uint64_t* surface) {
    VkSurfaceKHR created = {};
    if (!SDL_Vulkan_CreateSurface(window, static_cast<VkInstance>(instance), &created)) return false;
    *surface = reinterpret_cast<uint64_t>(created);
    return true;
}
