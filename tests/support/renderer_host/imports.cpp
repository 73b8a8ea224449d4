// The Vulkan types first, so that SDL uses them.
#include <vulkan/vulkan.h>

#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_vulkan.h>

#include <string_view>
#include <vector>

#include "base/text/format.h"
#include "base/text/text.h"
#include "engine/common/module/renderer_core_imports.h"
#include "engine/common/print.h"
#include "tests/support/renderer_host/host.h"

namespace {

/// With host_skipDraws these do nothing, which leaves the renderer's own work to be timed.
constexpr std::string_view kDrawingFunctions[] = {
    "glDrawArrays", "glDrawElements", "glDrawElementsIndirect", "glMultiDrawElements", "glMultiDrawElementsIndirect",
    "glClear",      "glFinish",       "glBlitFramebuffer",      "glCopyTexSubImage2D", "glReadPixels",
};

// Also tells whether there is a window: the start functions keep one that is open, and CloseWindow
// sets this to null so that the next start makes a new one.
SDL_Window* window;
SDL_GLContext context;
// Set by Host_RegisterWindowCvars, which must run before the renderer calls in here, because the
// functions below use these without a null check.
CvarRecord *host_width, *host_height, *host_skipDraws;
/// host_hdrDisplay 1 answers the display query as an HDR monitor would, whose native output is scRGB and which can also
/// take HDR10, EDR and the experimental Linux path; its peak is host_displayPeakNits. At 0 there is no answer.
CvarRecord *host_hdrDisplay, *host_displayPeakNits;

/// Paper white, in nits, of the display that host_hdrDisplay describes.
constexpr float kHdrDisplaySdrWhiteNits = 203;

#define DRIVER(name, Type) reinterpret_cast<Type>(SDL_GL_GetProcAddress(#name))
// Takes the function's type from its declaration in the header, so it suits only functions
// declared there; others go through DRIVER with their type spelled out.
#define CORE(name) DRIVER(name, decltype(&name))

ZARN_PRINTF(2, 3) void Print(PrintLevel level, const char* format, ...) {
    char text[8192];
    ZARN_FORMAT_INTO(text, format);
    if (level == kPrintDeveloper) return Com_DeveloperPrintf("%s", text);
    // The finished text is passed as an argument and not as the format, so a percent sign in it is
    // printed as it is. Every level but the plain and developer ones gets the warning prefix.
    Com_ConsolePrintf("%s%s", level == kPrintPlain ? "" : "[warning] ", text);
}

/// The window's part of the configuration, the same for either interface.
void FillConfig(GlConfig* config) {
    *config = {.colorBits = 24, .depthBits = 24, .stencilBits = 8};
    config->videoWidth = host_width->integer;
    config->videoHeight = host_height->integer;
    // Divides the float values, because the integers would turn 320 / 240 into 1 instead of 1.333.
    config->windowAspect = host_width->value / host_height->value;
}

void StartVideo() {
    // Has to come before SDL starts, which would otherwise catch the interrupt and terminate
    // signals and turn them into events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_InitSubSystem(SDL_INIT_VIDEO);
}

void OpenWindow(uint32_t kind) {
    StartVideo();
    window = SDL_CreateWindow("renderer_host", 0, 0, host_width->integer, host_height->integer, kind);
    if (!window) Com_RaiseError(kErrorFatal, "no window: %s", SDL_GetError());
}

void CloseWindow() {
    SDL_DestroyWindow(window);
    window = nullptr;
}

void StartOpenGL(GlConfig* config) {
    FillConfig(config);
    // The configuration is filled even when the window stays, since the renderer passes in a
    // structure to fill at each start.
    if (window) return;
    // SDL picks the window's pixel format from these attributes, so they are set before the window
    // is created.
    for (const SDL_GLattr size : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_STENCIL_SIZE}) {
        SDL_GL_SetAttribute(size, 8);
    }
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, config->depthBits);
    OpenWindow(SDL_WINDOW_OPENGL);
    context = SDL_GL_CreateContext(window);
    if (!context) Com_RaiseError(kErrorFatal, "no OpenGL context: %s", SDL_GetError());
}

void ShutdownOpenGL(bool) {
    // The context goes before the window it was made for.
    SDL_GL_DeleteContext(context);
    CloseWindow();
}

void StartVulkan(GlConfig* config) {
    FillConfig(config);
    if (window) return;
    // The video driver has to be up before the Vulkan loader can be loaded. OpenWindow starts it
    // once more, which SDL only counts.
    StartVideo();
    if (SDL_Vulkan_LoadLibrary(nullptr) != 0) Com_RaiseError(kErrorFatal, "no Vulkan loader: %s", SDL_GetError());
    OpenWindow(SDL_WINDOW_VULKAN);
}

void ShutdownVulkan(bool unloadLoader) {
    CloseWindow();
    if (unloadLoader) SDL_Vulkan_UnloadLibrary();
}

void* LookupVulkanFunction(void* instance, const char* name) {
    // SDL gives null here while no loader is loaded; the lookup then answers null instead of
    // calling through it.
    const auto lookUp = reinterpret_cast<void* (*)(void*, const char*)>(SDL_Vulkan_GetVkGetInstanceProcAddr());
    return lookUp ? lookUp(instance, name) : nullptr;
}

bool CreateVulkanSurface(void* instance, uint64_t* surface) {
    VkSurfaceKHR created = {};
    // On failure the caller's surface is left unwritten, and false is the only answer.
    if (!SDL_Vulkan_CreateSurface(window, static_cast<VkInstance>(instance), &created)) return false;
    *surface = reinterpret_cast<uint64_t>(created);
    return true;
}

void WritePicture(const std::string& path, int width, int height, const std::vector<char>& rows) {
    // A binary PPM: at 320 by 240 the header is followed by 230400 bytes, three for each pixel,
    // top row first.
    const std::string header = B_FormatTemp("P6 %i %i 255\n", width, height);
    std::string file = header + std::string(rows.begin(), rows.end());
    FS_WriteFile(path.c_str(), file.data(), static_cast<int>(file.size()));
}

/// Reads the window itself, whatever the renderer has left bound.
void WriteWindow(const std::string& path) {
    const auto bindFramebuffer = DRIVER(glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC);
    GLint earlier = 0, alignment = 0;
    CORE(glGetIntegerv)(GL_READ_FRAMEBUFFER_BINDING, &earlier);
    CORE(glGetIntegerv)(GL_PACK_ALIGNMENT, &alignment);
    bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // Rows must be packed without padding to fit the buffer. With an alignment of 4, a window 321
    // pixels wide would use 964 bytes a row instead of 963.
    CORE(glPixelStorei)(GL_PACK_ALIGNMENT, 1);

    const int width = host_width->integer, height = host_height->integer;
    std::vector<char> pixels(3 * width * height);
    CORE(glReadPixels)(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // The renderer may track this state itself, so both settings are put back as they were found.
    CORE(glPixelStorei)(GL_PACK_ALIGNMENT, alignment);
    bindFramebuffer(GL_READ_FRAMEBUFFER, earlier);

    std::vector<char> rows;
    rows.reserve(pixels.size());
    // OpenGL returns the bottom row first and the picture needs the top one first, so the rows are
    // copied in reverse.
    for (int row = height - 1; row >= 0; --row) {
        const auto start = pixels.begin() + 3 * width * row;
        rows.insert(rows.end(), start, start + 3 * width);
    }
    WritePicture(path, width, height, rows);
}

void EndFrame() {
    // Checked before the picture is written, so a frame with an OpenGL error leaves no file.
    if (const GLenum error = CORE(glGetError)()) Com_RaiseError(kErrorDrop, "OpenGL error 0x%x in the frame", error);
    // Read before the swap, after which the back buffer's contents are undefined. Clearing the
    // path afterwards keeps the next frame, and Host_FrameFinished, from writing again.
    if (!host.shotPath.empty()) WriteWindow(host.shotPath);
    host.shotPath.clear();
    if (!host_skipDraws->integer) SDL_GL_SwapWindow(window);
}

void* LookupGLFunction(const char* name) {
    for (const std::string_view drawing : kDrawingFunctions) {
        if (host_skipDraws->integer && drawing == name) return reinterpret_cast<void*>(+[] {});
    }
    return SDL_GL_GetProcAddress(name);
}

void QueryDisplayOutput(DisplayOutputInfo* info) {
    // Without the cvar the structure stays as the caller prepared it.
    if (!host_hdrDisplay->integer) return;
    *info = {.valid = 1, .displayId = 0, .nativeKind = kOutputWindowsScrgb, .hdrEnabled = 1, .headroomKnown = 1};
    B_strncpyz(info->driverName, "renderer_host");
    B_strncpyz(info->displayName, "HDR display");
    info->sdrWhiteNits = kHdrDisplaySdrWhiteNits;
    info->peakNits = info->fullFrameNits = host_displayPeakNits->value;
    // With the usual peak of 1000 nits this is 1000 / 203, about 4.9 times paper white.
    info->headroom = info->peakNits / info->sdrWhiteNits;
    info->scrgbSupported = info->hdr10Supported = info->macEdrSupported = 1;
    info->linuxHdrSupported = info->linuxCompositorPath = 1;
}

/// There are neither JPEG files, cinematics, a gamma ramp nor a clipboard here.
constexpr RefImport BuildImports() {
    RefImport imports = {
        .Print = Print,
        .MillisecondClock = [] { return host.time; },
        .CIN_PlayCinematic = [](const char*, int, int, int, int, int) { return -1; },
        .SaveJpegFile = [](const char*, int, int, int, const uint8_t*, int) { return false; },
        .LoadJPG = [](const char*, uint8_t**, int*, int*) {},
        .WindowIsMinimized = [] { return false; },
        .SetOutputScaling = [](float, int, int) {},
        .InitDeviceGamma = [](GlConfig*) {},
        .QueryDisplayOutput = QueryDisplayOutput,
        .GLW_StartOpenGL = StartOpenGL,
        .ShutdownOpenGL = ShutdownOpenGL,
        .GLimp_EndFrame = EndFrame,
        .LookupGLFunction = LookupGLFunction,
        .GLW_StartVulkan = StartVulkan,
        .ShutdownVulkan = ShutdownVulkan,
        .LookupVulkanFunction = LookupVulkanFunction,
        .CreateVulkanSurface = CreateVulkanSurface,
    };
    // Adds the services that the engine's core provides to the window functions listed above.
    Com_BindRendererCoreImports(imports);
    return imports;
}

// Built at compile time and never changed, so the reference from Host_Imports stays good for the
// whole run.
constexpr RefImport kImports = BuildImports();

}  // namespace

const RefImport& Host_Imports() { return kImports; }

void Host_FrameFinished() {
    // The OpenGL renderer ends its frames through GLimp_EndFrame, which has written the picture already.
    if (host.shotPath.empty()) return;
    // Reached with a path only when EndFrame has not run for this frame, so the picture is taken
    // from the window after it was presented.
    const int width = host_width->integer, height = host_height->integer;
    WritePicture(host.shotPath, width, height, Host_ReadPresentedWindow(window, width, height));
    host.shotPath.clear();
}

void Host_RegisterWindowCvars() {
    // The size is read again whenever a window is opened or a picture is taken, not just once
    // here.
    host_width = Cvar_Get("host_width", "320", 0);
    host_height = Cvar_Get("host_height", "240", 0);
    host_skipDraws = Cvar_Get("host_skipDraws", "0", 0);
    host_hdrDisplay = Cvar_Get("host_hdrDisplay", "0", 0);
    host_displayPeakNits = Cvar_Get("host_displayPeakNits", "1000", 0);
}
