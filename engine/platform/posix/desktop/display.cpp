// The display under the window, and the clipboard.

#include <memory>

#include "base/text/text.h"
#include "engine/common/print.h"
#include "engine/platform/posix/desktop/sdl_window.h"
#include "engine/platform/window/clipboard.h"
#include "engine/platform/window/native.h"

// Asks for the display that the window is on now; the name is empty without a window or when SDL
// knows none.
const char* GLW_DisplayName() {
    const char* name = WIN_Exists() ? SDL_GetDisplayName(SDL_GetWindowDisplayIndex(WIN_SdlWindow())) : nullptr;
    return name ? name : "";
}

void GLW_DescribeDisplayOutput(DisplayOutputInfo& info) {
    B_strncpyz(info.driverName, B_TextOrEmpty(SDL_GetCurrentVideoDriver()));
    B_strncpyz(info.note, "SDL2 does not report the display's luminance");
}

// SDL keeps a ramp for the window, on whichever display that is.

bool GLW_ReadGammaRamp(const char*, GammaRamp& ramp) {
    return SDL_GetWindowGammaRamp(WIN_SdlWindow(), ramp[0].data(), ramp[1].data(), ramp[2].data()) == 0;
}

bool GLW_WriteGammaRamp(const char*, const GammaRamp& ramp) {
    return SDL_SetWindowGammaRamp(WIN_SdlWindow(), ramp[0].data(), ramp[1].data(), ramp[2].data()) == 0;
}

// Judged by the environment alone: an SSH server sets this variable for its sessions, and its
// value does not matter here.
bool GLW_IsRemoteSession() { return SDL_getenv("SSH_CONNECTION") != nullptr; }

std::optional<std::string> WIN_ReadClipboard() {
    // No value means that there is no text to take; an empty string can still come back if SDL
    // fails to fetch it.
    if (!WIN_Exists() || !SDL_HasClipboardText()) return std::nullopt;
    // SDL hands over a buffer that must be given back with SDL_free, which happens once the string
    // has its copy.
    const std::unique_ptr<char, void (*)(void*)> text(SDL_GetClipboardText(), SDL_free);
    return std::string(B_TextOrEmpty(text.get()));
}

void WIN_SetClipboardText(const char* text) {
    if (WIN_Exists()) SDL_SetClipboardText(text ? text : "");
}

void WIN_SetClipboardImage(const uint8_t*, int) { Com_ConsolePrintf("^3This system's clipboard takes no pictures.\n"); }
