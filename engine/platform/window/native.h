#pragma once

#include <array>
#include <optional>
#include <string>

#include "abi/renderer/display.h"

// What each system does for the game's window. The decisions are made in this folder.

struct PixelSize {
    int width, height;
};

struct ModeRequest {
    int mode;
    const char* modeText;  ///< In full screen, takes the place of `mode` unless it is empty.
    int colorBits;         ///< 0 for the desktop's.
    bool fullscreen;
    bool vulkan;
};

enum class ModeResult { kDone, kWindowedInstead, kFailed };

/// Opens the window or changes the one that is there, with an OpenGL context unless it is for Vulkan.
ModeResult GLW_SetMode(const ModeRequest& request);
/// With its context. The desktop gets its own mode back.
void GLW_DestroyWindow();
bool WIN_Exists();
void WIN_Show();
void WIN_MinimizeWindow();
PixelSize WIN_ClientSize();
/// In UTF-8.
std::optional<std::string> WIN_ReadClipboard();

/// The system's own driver, as "r_glDriver" names it.
constexpr const char* kSystemGlDriver = "opengl32";
bool GLW_LoadGLDriver(const char* name);
bool GLW_GLDriverIsLoaded();
/// Printed when the driver library itself is let go.
constexpr const char* kGLDriverUnloadingNotice = "...unloading OpenGL DLL\n";
void GLW_UnloadGLDriver(bool unloadLibrary);
/// False when the driver cannot wait for the display.
bool GLW_FindSwapControl();
void GLW_SetSwapInterval(int interval);
bool GLW_SwapBuffers();

bool GLW_LoadVulkanLoader();
void GLW_UnloadVulkanLoader(bool unloadLibrary);

/// Of the monitor that holds the window; may be empty.
const char* GLW_DisplayName();
/// Fills in what the system knows beyond that.
void GLW_DescribeDisplayOutput(DisplayOutputInfo& info);

/// Red, green and blue.
using GammaRamp = std::array<std::array<uint16_t, kGammaTableSize>, 3>;
bool GLW_ReadGammaRamp(const char* display, GammaRamp& ramp);
bool GLW_WriteGammaRamp(const char* display, const GammaRamp& ramp);
/// Whether the display belongs to another machine.
bool GLW_IsRemoteSession();
