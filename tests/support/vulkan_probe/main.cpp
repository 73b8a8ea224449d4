// Starts the back end's device on a window, draws frames, rebuilds the swapchain at other sizes, and tears it all
// down, twice. What it prints is read by test_vulkan_swapchain.py.
// The Vulkan types first, so that SDL uses them.
#include "renderer/vulkan/api/vulkan.h"

#include <SDL.h>
#include <SDL_vulkan.h>

#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "base/text/format.h"
#include "base/text/numbers.h"
#include "renderer/common/engine/services.h"
#include "renderer/common/renderer_globals.h"
#include "renderer/common/settings/cvars.h"
#include "renderer/vulkan/module/life_cycle.h"
#include "renderer/vulkan/module/settings.h"
#include "tests/support/vulkan_probe/probe.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kFirstFrames = 5;
constexpr int kResizes = 100;
constexpr int kFramesPerSize = 2;

// CreateSurface is handed no window, so it finds this one; main must set it before the first run
// starts.
SDL_Window* window;

// The level goes in front in brackets, so a message of level 1 begins with "[1] ". No line break
// is added, so the format has to bring its own.
void Print(PrintLevel level, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::printf("[%d] ", int(level));
    std::vprintf(format, arguments);
    va_end(arguments);
}

// Text beyond 2047 characters is cut. The exception copies the buffer, so the message outlives
// this call, and throwing keeps the promise not to return: control unwinds to the catch in main.
[[noreturn]] void Raise(ErrorLevel level, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    char text[2048];
    std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    std::printf("raised %d: %s\n", int(level), text);
    throw std::runtime_error(text);
}

// SDL has an address to give only once its Vulkan library is loaded, which main does before it
// attaches the services. A null instance serves for the functions needed to make one.
void* LookUp(void* instance, const char* name) {
    const auto lookUp = reinterpret_cast<PFN_vkGetInstanceProcAddr>(SDL_Vulkan_GetVkGetInstanceProcAddr());
    return reinterpret_cast<void*>(lookUp(static_cast<VkInstance>(instance), name));
}

// The handle travels as a plain 64-bit number. On failure the caller's value is left as it was.
bool CreateSurface(void* instance, uint64_t* surface) {
    VkSurfaceKHR created = VK_NULL_HANDLE;
    if (!SDL_Vulkan_CreateSurface(window, static_cast<VkInstance>(instance), &created)) return false;
    *surface = reinterpret_cast<uint64_t>(created);
    return true;
}

// Entries not set here stay null, so code that runs in the probe may call only these. Every
// integer cvar asked for by name reads as 1, whatever SetCvars holds for it.
RefImport Services() {
    RefImport table{};
    table.Print = Print;
    table.RaiseError = Raise;
    table.MillisecondClock = [] { return int(SDL_GetTicks()); };
    table.WindowIsMinimized = [] { return false; };
    table.GetCvarInteger = [](const char*) { return 1; };
    table.LookupVulkanFunction = LookUp;
    table.CreateVulkanSurface = CreateSurface;
    return table;
}

/// The cvars that the device and frame code read, at this module's defaults.
void SetCvars() {
    struct Default {
        CvarRecord** record;
        const char* name;
        const char* text;
    };
    const Default defaults[] = {
        {&r_fbo, "r_fbo", "0"},
        {&r_presentBits, "r_presentBits", "24"},
        {&r_outputBackend, "r_outputBackend", "0"},
        {&r_hdrDisplay, "r_hdrDisplay", "0"},
        {&r_outputAllowExperimentalLinuxHDR, "r_outputAllowExperimentalLinuxHDR", "0"},
        {&r_ext_texture_filter_anisotropic, "r_ext_texture_filter_anisotropic", "1"},
        {&r_device, "r_device", "-1"},
        {&r_speeds, "r_speeds", "7"},
        {&r_bloom, "r_bloom", "0"},
        {&r_hdrDisplayMaxLuminance, "r_hdrDisplayMaxLuminance", "1000"},
        {&r_hdrDisplayMaxCLL, "r_hdrDisplayMaxCLL", "1000"},
        {&r_hdrDisplayMaxFALL, "r_hdrDisplayMaxFALL", "400"},
    };
    // Static, because the cvar globals keep pointing at these records after the function returns.
    static CvarRecord records[std::size(defaults)];
    for (size_t i = 0; i < std::size(defaults); ++i) {
        records[i] = {.name = defaults[i].name,
                      .text = defaults[i].text,
                      .value = B_TextToFloat(defaults[i].text),
                      .integer = B_TextToInt(defaults[i].text)};
        *defaults[i].record = &records[i];
    }
}

void RunDevice() {
    // The depth image takes the video size and the framebuffers take the window size, so the two
    // must agree before Probe_Start.
    display.windowWidth = display.config.videoWidth = kWidth;
    display.windowHeight = display.config.videoHeight = kHeight;
    SDL_SetWindowSize(window, kWidth, kHeight);
    Probe_Start();
    Probe_Frames(kFirstFrames);
    Probe_EdgeFrames();
    for (int i = 0; i < kResizes; ++i) {
        // The sizes run from 320x240 to 419x339, one pixel more each way per step, so no restart
        // meets the size before it.
        SDL_SetWindowSize(window, kWidth / 2 + i, kHeight / 2 + i);
        // SDL handles the pending window events here, ahead of the restart.
        SDL_PumpEvents();
        Probe_Restart();
        Probe_Frames(kFramesPerSize);
    }
    vk_shutdown(kShutdownDestroyWindow);
}

}  // namespace

int main() {
    // Whole lines, so that what the libraries print to the other stream falls between them.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    SDL_Init(SDL_INIT_VIDEO);
    // A null path leaves the choice of loader to SDL. The comma prints the reason first and then
    // yields 1 as the exit status.
    if (SDL_Vulkan_LoadLibrary(nullptr) != 0) return std::printf("no Vulkan loader: %s\n", SDL_GetError()), 1;
    window = SDL_CreateWindow("vulkan probe", 0, 0, kWidth, kHeight, SDL_WINDOW_VULKAN | SDL_WINDOW_RESIZABLE);
    R_AttachEngine(Services());
    SetCvars();
    try {
        // The second run makes the instance and the surface again, as a restart that changes GPU does.
        for (int run = 1; run <= 2; ++run) {
            RunDevice();
            // Printed only after the shutdown has returned, so the line also vouches for the
            // teardown of that run.
            std::printf("probe run %d done\n", run);
        }
    } catch (const std::exception& error) {
        std::printf("probe failed: %s\n", error.what());
        return 1;
    }
    SDL_DestroyWindow(window);
    SDL_Vulkan_UnloadLibrary();
    SDL_Quit();
    return 0;
}
